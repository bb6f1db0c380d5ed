# Runs a command and checks its exit status and that its output holds every
# expected line: cmake -DCOMMAND="a|b|c" -DSTATUS=N -DEXPECTED=file -P expect_run.cmake
# The expected file holds one line per "-- expect: TEXT" comment of the
# script (found anywhere in its output, in order).
string(REPLACE "|" ";" COMMAND "${COMMAND}")
execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r" "" output "${output}")
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${output}${errors}")
endif()
file(STRINGS ${EXPECTED} lines REGEX "^-- expect: ")
set(rest "${output}")
foreach(line ${lines})
  string(REGEX REPLACE "^-- expect: " "" wanted "${line}")
  string(FIND "${rest}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing (in order): ${wanted}\n--- output:\n${output}")
  endif()
  string(LENGTH "${wanted}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
