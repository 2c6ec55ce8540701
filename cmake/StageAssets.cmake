# Makes the game's assets in the build tree (cmake -P, run by the wc_assets
# target): a complete folder DEST and the archive ARCHIVE made from it.
#   SOURCE     the repository's assets/ (read only)
#   DEST       the staged folder
#   ARCHIVE    the zip archive of DEST's contents
#   CONFIGTOOL the configtool program (encrypts the packaged Config.json)
#   ASSETPACK  the assetpack program (writes the archive)
#   FONTS      font files to copy into fonts/ (separated by ",")
#   LICENCES   "file=name" entries copied into fonts/ under name (by ",")
#   CA_BUNDLE  optional PEM bundle copied to certs/ca-bundle.pem
# The folder is made beside DEST and put in place whole, so an interrupted
# run never leaves a half-made folder under DEST's name.
foreach(v SOURCE DEST ARCHIVE CONFIGTOOL ASSETPACK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "StageAssets: ${v} is not set")
  endif()
endforeach()

string(REPLACE "," ";" FONTS "${FONTS}")
string(REPLACE "," ";" LICENCES "${LICENCES}")
set(stage "${DEST}.staging")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
# The readable configuration source stays out: the game ships only its
# encrypted form.
file(COPY "${SOURCE}/" DESTINATION "${stage}" PATTERN "Config.source.json" EXCLUDE)
execute_process(
  COMMAND "${CONFIGTOOL}" encrypt --assets "${SOURCE}" "${SOURCE}/config/Config.source.json"
          "${stage}/Config.json"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "StageAssets: configtool failed (${rc})")
endif()

file(MAKE_DIRECTORY "${stage}/fonts")
foreach(font IN LISTS FONTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "StageAssets: the font ${font} is missing (run scripts/bootstrap)")
  endif()
  file(COPY "${font}" DESTINATION "${stage}/fonts")
endforeach()
foreach(entry IN LISTS LICENCES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 from)
  list(GET parts 1 name)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "StageAssets: the licence ${from} is missing")
  endif()
  file(COPY_FILE "${from}" "${stage}/fonts/${name}")
endforeach()
if(CA_BUNDLE)
  if(NOT EXISTS "${CA_BUNDLE}")
    message(FATAL_ERROR "StageAssets: the CA bundle ${CA_BUNDLE} is missing")
  endif()
  file(MAKE_DIRECTORY "${stage}/certs")
  file(COPY_FILE "${CA_BUNDLE}" "${stage}/certs/ca-bundle.pem")
endif()

# The archive holds the folder's contents at its top (no leading folder).
execute_process(COMMAND "${ASSETPACK}" "${stage}" "${ARCHIVE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "StageAssets: cannot write ${ARCHIVE} (${rc})")
endif()

file(REMOVE_RECURSE "${DEST}")
file(RENAME "${stage}" "${DEST}")
