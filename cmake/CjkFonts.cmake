# Makes the CJK fallback faces (cmake -P, run by the wc_cjk_fonts target):
# the characters outside printable ASCII that the game may show, collected
# from INPUTS, and for each collection the Simplified Chinese face cut down
# to them by fonttools' pyftsubset.
#   INPUTS       a file naming the files to read, one a line
#   DIR          where characters.txt and the faces are written
#   PYFTSUBSET   the pyftsubset program
#   COLLECTIONS  "collection=face file name" entries (separated by ",")
#   FACE         the face's number in the collections
# The faces are made again only when the characters change (or a face is
# missing), so their time stamps tell the asset staging when to copy them.
# Every run of non-ASCII bytes of a line is taken as it is: UTF-8 never puts
# an ASCII byte inside a character, so the runs are whole characters.
foreach(v INPUTS DIR PYFTSUBSET COLLECTIONS FACE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "CjkFonts: ${v} is not set")
  endif()
endforeach()
file(STRINGS "${INPUTS}" INPUTS)
string(REPLACE "," ";" COLLECTIONS "${COLLECTIONS}")
set(text "")
foreach(f IN LISTS INPUTS)
  file(STRINGS "${f}" lines ENCODING UTF-8 REGEX "[^\t -~]")
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^\t -~]+" runs "${line}")
    foreach(run IN LISTS runs)
      string(APPEND text "${run}")
    endforeach()
  endforeach()
endforeach()

file(MAKE_DIRECTORY "${DIR}")
set(chars "${DIR}/characters.txt")
set(stale FALSE)
if(EXISTS "${chars}")
  file(READ "${chars}" before)
  if(NOT before STREQUAL "${text}")
    set(stale TRUE)
  endif()
else()
  set(stale TRUE)
endif()
foreach(entry IN LISTS COLLECTIONS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 1 name)
  if(NOT EXISTS "${DIR}/${name}")
    set(stale TRUE)
  endif()
endforeach()
if(NOT stale)
  return()
endif()

file(WRITE "${chars}" "${text}")
foreach(entry IN LISTS COLLECTIONS)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 from)
  list(GET parts 1 name)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "CjkFonts: the font ${from} is missing (run scripts/bootstrap)")
  endif()
  execute_process(
    COMMAND "${PYFTSUBSET}" "${from}" --font-number=${FACE} "--text-file=${chars}"
            "--output-file=${DIR}/${name}.new"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE "${chars}")
    message(FATAL_ERROR "CjkFonts: pyftsubset failed on ${from} (${rc})")
  endif()
  file(RENAME "${DIR}/${name}.new" "${DIR}/${name}")
endforeach()
