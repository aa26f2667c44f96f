# pl_add_test(NAME SOURCES ... LIBS ...): a GoogleTest program registered with
# CTest, one CTest entry per test case.
function(pl_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

# pl_add_fuzzer: libFuzzer targets on instrumented copies of their libraries.
include(${CMAKE_CURRENT_LIST_DIR}/Fuzzing.cmake)

# pl_add_x11_test(NAME TIMEOUT seconds COMMAND ... [ENVIRONMENT ...]): a test
# that needs an X server. It runs under a private Xvfb (scripts/with-xvfb.sh),
# carries the label x11 and counts as skipped when it exits 77 (no Xvfb, or a
# tool it needs is missing).
function(pl_add_x11_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;ENVIRONMENT" ${ARGN})
  if(NOT T_COMMAND OR NOT T_TIMEOUT)
    message(FATAL_ERROR "pl_add_x11_test(${name}): COMMAND and TIMEOUT are needed")
  endif()
  add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS x11 SKIP_RETURN_CODE 77 TIMEOUT ${T_TIMEOUT})
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
