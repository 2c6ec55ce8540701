# wc_assets (part of ALL): the game's assets as the program reads them, made
# in the build tree from assets/ and what the build generates:
#   ${WC_BUILD_ASSETS}/   a folder (--assets build/assets, the tests)
#   ${WC_GAME_ARCHIVE}    the same files in a zip archive (--assets
#                         build/game.zip; on Android the package's assets)
# Generated: Config.json (encrypted from config/Config.source.json, which is
# left out), fonts/ (DejaVu Sans from Debian's fonts-dejavu-core, and Noto
# Sans CJK SC from fonts-noto-cjk cut down by fonttools' pyftsubset to the
# characters the text tables and the framework's own texts use, each with
# its licence), and, when
# WC_CA_BUNDLE names a file, certs/ca-bundle.pem for libcurl on systems
# without a CA store of their own (Android).
set(WC_FONT_FILES
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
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

# The CJK fallback faces: the Simplified Chinese face (number 2) of each
# collection, holding only the characters that the text tables and the
# sources of the layers that draw texts contain (the 20 MB collections
# become a few hundred KB each).
find_program(WC_PYFTSUBSET pyftsubset)
if(NOT WC_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing (Debian's fonttools; run scripts/bootstrap)")
endif()
set(WC_CJK_COLLECTIONS
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc=NotoSansCJKsc-Regular.otf
  /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc=NotoSansCJKsc-Bold.otf)
file(GLOB_RECURSE wc_text_sources CONFIGURE_DEPENDS
  ${WC_ROOT}/assets/lang/*.json
  ${WC_ROOT}/game/*.cpp ${WC_ROOT}/game/*.h ${WC_ROOT}/services/*.cpp ${WC_ROOT}/services/*.h
  ${WC_ROOT}/ui/*.cpp ${WC_ROOT}/ui/*.h ${WC_ROOT}/client/*.cpp ${WC_ROOT}/client/*.h
  ${WC_ROOT}/online/*.cpp ${WC_ROOT}/online/*.h)
set(wc_cjk_dir ${CMAKE_BINARY_DIR}/cjk-fonts)
# The file list travels in a file: it is longer than one argument may be.
file(MAKE_DIRECTORY ${wc_cjk_dir})
string(REPLACE ";" "\n" wc_text_list "${wc_text_sources}")
file(CONFIGURE OUTPUT ${wc_cjk_dir}/inputs.txt CONTENT "${wc_text_list}\n" @ONLY)
string(REPLACE ";" "," wc_cjk_collections_arg "${WC_CJK_COLLECTIONS}")
set(wc_cjk_fonts)
foreach(entry IN LISTS WC_CJK_COLLECTIONS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 1 name)
  list(APPEND wc_cjk_fonts ${wc_cjk_dir}/${name})
endforeach()
# The faces change only with the characters; the staging below depends on
# the files themselves, after this target.
add_custom_command(OUTPUT ${wc_cjk_dir}/faces.stamp
  COMMAND ${CMAKE_COMMAND} -DINPUTS=${wc_cjk_dir}/inputs.txt -DDIR=${wc_cjk_dir}
    -DPYFTSUBSET=${WC_PYFTSUBSET} -DCOLLECTIONS=${wc_cjk_collections_arg} -DFACE=2
    -P ${WC_ROOT}/cmake/CjkFonts.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${wc_cjk_dir}/faces.stamp
  DEPENDS ${wc_text_sources} ${WC_ROOT}/cmake/CjkFonts.cmake
  COMMENT "Cutting the CJK fonts down to the characters the game shows")
add_custom_target(wc_cjk_fonts DEPENDS ${wc_cjk_dir}/faces.stamp)
list(APPEND WC_FONT_FILES ${wc_cjk_fonts})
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
add_dependencies(wc_assets wc_cjk_fonts)
