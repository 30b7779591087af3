# Run after a GoogleTest executable is linked (cmake -P, see corvane_gtest_suites in
# tests/CMakeLists.txt): lists the executable's tests and writes CTEST_FILE, which registers one
# CTest test per test suite, named after the suite, that runs the suite's cases in one process.
#
# Variables: TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_LABELS (separated by commas), CTEST_FILE,
# TEST_DISCOVERY_TIMEOUT (seconds).
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE output
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n"
                      "${output}${errors}")
endif()

# The listing names a suite on a line of its own ("Suite." or "Prefix/Suite.", a comment may
# follow), its cases indented below it. A comment (the value of a parameter) may hold any text:
# only the suite lines are read, and no list separator is left in them.
string(REPLACE ";" "," output "${output}")
string(REGEX MATCHALL "(^|\n)[^ \n][^\n]*" suite_lines "${output}")
string(REPLACE "," ";" labels "${TEST_LABELS}")
set(content "")
set(count 0)
foreach(line ${suite_lines})
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^([^ .]+)\\.( |$)")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  string(APPEND content
         "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${labels}]==]"
         " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite:\n${output}")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
