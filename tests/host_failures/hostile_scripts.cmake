# Scripts too big to keep as files, written into DIR and run one by one:
# each must end with the exit status of its row and print the text of its
# row, never crash the host.
#   cmake -DCOMMAND="a|b|c" -DDIR=folder -P hostile_scripts.cmake
string(REPLACE "|" ";" COMMAND "${COMMAND}")
file(MAKE_DIRECTORY ${DIR})
set(failures "")

# run(name status wanted text): writes `text` to DIR/name.vrb and runs it.
function(run name status wanted text)
  set(path ${DIR}/${name}.vrb)
  file(WRITE ${path} "${text}\n")
  execute_process(COMMAND ${COMMAND} ${path} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE got)
  string(REPLACE "\r" "" output "${output}")
  string(FIND "${output}" "${wanted}" at)
  if(NOT got STREQUAL status OR at EQUAL -1)
    string(SUBSTRING "${output}${errors}" 0 2000 shown)
    set(failures "${failures}${name}: exit status ${got}, expected ${status} and \"${wanted}\"\n${shown}\n"
        PARENT_SCOPE)
  endif()
endfunction()

# n opening and n closing brackets of one kind around `inner`.
function(nest out n open close inner)
  string(REPEAT "${open}" ${n} left)
  string(REPEAT "${close}" ${n} right)
  set(${out} "${left}${inner}${right}" PARENT_SCOPE)
endfunction()

set(deep "expressions nest more than 200 deep")

# too_deep(name open close inner): `inner` inside 20,000 levels of one kind,
# far more than would exhaust the stack, is a script error.
function(too_deep name open close inner)
  nest(text 20000 "${open}" "${close}" "${inner}")
  run(${name} 2 "${name}.vrb:1: ${deep}" "x = ${text}")
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

too_deep(parentheses "(" ")" "1")
too_deep(lists "[" "]" "")
too_deep(calls "count(" ")" "[]")
too_deep(property_lists "[#a: " "]" "1")
too_deep(signs "- " "" "1")
too_deep(module_words "modlet " "" "\"Keplex\"")

# 200 levels are allowed, one more is a script error. 200 minus signs negate
# 1 an even number of times.
nest(text 200 "(" ")" "1")
run(parentheses_200 0 "1 passed, 0 failed" "check ${text} = 1")
nest(text 201 "(" ")" "1")
run(parentheses_201 2 "parentheses_201.vrb:1: ${deep}" "check ${text} = 1")
nest(text 200 "- " "" "1")
run(signs_200 0 "1 passed, 0 failed" "check ${text} = 1")

# A statement spread over many lines by an open bracket reports the line
# where the nesting went too deep.
string(REPEAT "(\n" 201 lines)
nest(text 201 "" ")" "1")
run(parentheses_lines 2 "parentheses_lines.vrb:201: ${deep}" "x = ${lines}${text}")

# Long chains of operators are no nesting: 22,000 terms add up, join and
# print as any short chain does.
string(REPEAT " + 1" 21999 terms)
run(sum_22000 0 "1 passed, 0 failed" "check 1${terms} = 22000")
string(REPEAT " - 1" 21999 terms)
run(difference_22000 0 "1 passed, 0 failed" "check 21999${terms} = 0")
string(REPEAT " & \"ab\"" 21999 terms)
run(join_22000 0 "1 passed, 0 failed" "check length(\"ab\"${terms}) = 44000")
string(REPEAT " && 1 + 1" 21999 terms)
run(mixed_22000 0 "1 passed, 0 failed" "check length(\"x\"${terms}) = 43999")
# a fault in the middle of a long chain is still a script error
string(REPEAT " + 1" 11000 terms)
run(sum_fault 2 "sum_fault.vrb:1: cannot add a string to an integer" "x = 1${terms} + \"a\"${terms}")

# Values nested by statement after statement print, compare and are freed
# however deep they go: 100,000 lists, each the only item of the next.
string(REPEAT "a = [a]\n" 100000 wraps)
string(REPEAT "c = [c]\n" 100000 wrapsToo)
string(REPEAT "b = [#k: b]\n" 100000 propWraps)
run(deep_values 0 "5 passed, 0 failed"
    "a = []\n${wraps}c = []\n${wrapsToo}b = [:]\n${propWraps}check a = c\ncheck length(EMPTY & a) = 200002\ncheck b = b\ncheck length(EMPTY & b) = 600003\ncheck getAt([a], 1) = c\n")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
