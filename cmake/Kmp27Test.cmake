# A test program whose cases all passed but some skipped exits with this code, and ctest shows it as
# skipped (tests/support/test_main.cpp); a skip means a tool or server this machine lacks.
set(KMP27_TEST_SKIPPED 77)
add_library(kmp27_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
target_link_libraries(kmp27_test_main PUBLIC GTest::gtest)
target_compile_definitions(kmp27_test_main PRIVATE KMP27_TEST_SKIPPED=${KMP27_TEST_SKIPPED})

# A test program, built but not run by ctest.
function(kmp27_add_test_program source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kmp27_test_main Threads::Threads)
  # Tests reach the headers a folder keeps to itself too, and what they share as support/.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/host
                                             ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KMP27_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                             KMP27_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# One ctest entry per test file, named after the file, so a failure names its area. With EACH_CASE,
# one entry per case of the file instead, named FILE.Suite.Case, so that each can be filtered and
# run in parallel; PROPERTIES are set on each of them.
include(GoogleTest)
function(kmp27_add_test source)
  cmake_parse_arguments(ARG "EACH_CASE" "" "PROPERTIES" ${ARGN})
  kmp27_add_test_program(${source} ${ARG_UNPARSED_ARGUMENTS})
  get_filename_component(name ${source} NAME_WE)
  if(ARG_EACH_CASE)
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE ${KMP27_TEST_SKIPPED} ${ARG_PROPERTIES})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE ${KMP27_TEST_SKIPPED} ${ARG_PROPERTIES})
  endif()
endfunction()
