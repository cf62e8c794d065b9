# Compiles binding_cases.cpp once per case: case 0 must compile, every other case must not.
# -DCXX=... -DFLAGS=... -DSOURCE_DIR=... -DCASES=n
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
foreach(case RANGE 0 ${CASES})
  execute_process(
    COMMAND ${CXX} ${flags} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -DCASE=${case}
            ${SOURCE_DIR}/tests/script/binding_cases/binding_cases.cpp
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(case EQUAL 0 AND NOT result EQUAL 0)
    message(FATAL_ERROR "the right bindings do not compile:\n${errors}")
  elseif(NOT case EQUAL 0 AND result EQUAL 0)
    message(FATAL_ERROR "binding case ${case} compiles, but its routine does not fit its native")
  elseif(NOT case EQUAL 0 AND NOT errors MATCHES "native|no matching function|invalid conversion")
    message(FATAL_ERROR "binding case ${case} fails for another reason:\n${errors}")
  endif()
endforeach()
