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
