# wc_assets (part of ALL): the game's assets as the program reads them, made
# in the build tree from assets/ and what the build generates:
#   ${WC_BUILD_ASSETS}/   a folder (--assets build/assets, the tests)
#   ${WC_GAME_ARCHIVE}    the same files in a zip archive (--assets
#                         build/game.zip; on Android the package's assets)
# Generated: Config.json (encrypted from config/Config.source.json, which is
# left out), fonts/ (DejaVu Sans and Noto Sans CJK from Debian's
# fonts-dejavu-core and fonts-noto-cjk, each with its licence), and, when
# WC_CA_BUNDLE names a file, certs/ca-bundle.pem for libcurl on systems
# without a CA store of their own (Android).
set(WC_FONT_FILES
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
  /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc)
set(WC_FONT_LICENCES
  /usr/share/doc/fonts-dejavu-core/copyright=LICENSE-DejaVu.txt
  /usr/share/doc/fonts-noto-cjk/copyright=LICENSE-NotoSansCJK.txt)
if(ANDROID)
  set(wc_ca_default /etc/ssl/certs/ca-certificates.crt)
else()
  set(wc_ca_default "")
endif()
set(WC_CA_BUNDLE "${wc_ca_default}" CACHE FILEPATH
  "PEM bundle shipped in the assets as certs/ca-bundle.pem (empty: none)")

file(GLOB_RECURSE wc_asset_sources CONFIGURE_DEPENDS ${WC_ROOT}/assets/*)
set(wc_licence_files)
foreach(entry IN LISTS WC_FONT_LICENCES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 from)
  list(APPEND wc_licence_files ${from})
endforeach()
# Lists travel to the script joined by ",".
string(REPLACE ";" "," wc_fonts_arg "${WC_FONT_FILES}")
string(REPLACE ";" "," wc_licences_arg "${WC_FONT_LICENCES}")
set(wc_stamp ${CMAKE_BINARY_DIR}/assets.stamp)
add_custom_command(OUTPUT ${wc_stamp} ${WC_GAME_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${WC_ROOT}/assets -DDEST=${WC_BUILD_ASSETS}
    -DARCHIVE=${WC_GAME_ARCHIVE} -DCONFIGTOOL=$<TARGET_FILE:configtool>
    -DASSETPACK=$<TARGET_FILE:assetpack>
    -DFONTS=${wc_fonts_arg} -DLICENCES=${wc_licences_arg} -DCA_BUNDLE=${WC_CA_BUNDLE}
    -P ${WC_ROOT}/cmake/StageAssets.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${wc_stamp}
  DEPENDS configtool assetpack ${wc_asset_sources} ${WC_FONT_FILES} ${wc_licence_files} ${WC_CA_BUNDLE}
    ${WC_ROOT}/cmake/StageAssets.cmake
  COMMENT "Making the game's assets: ${WC_BUILD_ASSETS} and ${WC_GAME_ARCHIVE}")
add_custom_target(wc_assets ALL DEPENDS ${wc_stamp} ${WC_GAME_ARCHIVE})
