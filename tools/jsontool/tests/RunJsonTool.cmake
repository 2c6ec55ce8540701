# Runs TOOL COMMAND INPUT (standard input from STDIN when given) and checks
# the exit code against EXIT, standard output against the file EXPECT_OUT
# and, when EXPECT_ERR is given, that standard error contains it.
set(stdin_args)
if(STDIN)
  set(stdin_args INPUT_FILE ${STDIN})
endif()
execute_process(
  COMMAND ${TOOL} ${COMMAND} ${INPUT}
  ${stdin_args}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE code)
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}\nstderr: ${err}")
endif()
file(READ ${EXPECT_OUT} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECT_OUT}:\n---\n${out}---")
endif()
if(EXPECT_ERR)
  string(FIND "${err}" "${EXPECT_ERR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stderr lacks '${EXPECT_ERR}':\n${err}")
  endif()
endif()
