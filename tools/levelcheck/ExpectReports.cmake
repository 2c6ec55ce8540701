# Runs levelcheck over the faulty fixtures and requires exactly the reports
# listed in fixtures/expected.txt: every fault found, nothing else reported.
# Called with -DCHECKER=<levelcheck> -DFIXTURES=<fixtures dir>.

# The faulty records leave out many common words on purpose; counting them
# has fixtures of its own.
execute_process(
  COMMAND ${CHECKER} --partial --max-refused 1000 --blocklist ${FIXTURES}/blocklist.txt
    ${FIXTURES}/bad
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "levelcheck exited with ${rc}, expected 1:\n${out}")
endif()

# Lines become CMake list items, which a ";" would split.
if(out MATCHES ";")
  message(FATAL_ERROR "a report contains ';', which this script cannot compare:\n${out}")
endif()
string(REPLACE "${FIXTURES}/bad/" "" out "${out}")
string(REGEX REPLACE "\n$" "" out "${out}")
string(REPLACE "\n" ";" reported "${out}")
list(FILTER reported EXCLUDE REGEX "^levelcheck: ")
list(SORT reported)

file(STRINGS ${FIXTURES}/expected.txt expected REGEX "^[^#]")
list(SORT expected)

if(NOT "${reported}" STREQUAL "${expected}")
  set(missing ${expected})
  list(REMOVE_ITEM missing ${reported})
  set(extra ${reported})
  list(REMOVE_ITEM extra ${expected})
  list(JOIN missing "\n  " missing)
  list(JOIN extra "\n  " extra)
  message(FATAL_ERROR "not reported:\n  ${missing}\nreported but not expected:\n  ${extra}")
endif()
