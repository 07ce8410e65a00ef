# Helpers every folder uses to define its targets the same way.

# Applies the project's language level and warning flags to a target of our own.
function(nalvi_target_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE ${NALVI_WARNINGS})
endfunction()

# A platform-free library of the portable core.
#   nalvi_add_core_library(name SOURCES a.cpp ... [LIBS dep ...])
function(nalvi_add_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  nalvi_target_defaults(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# A GoogleTest executable, registered with CTest. In the Windows builds CTest runs it
# under Wine through CMAKE_CROSSCOMPILING_EMULATOR. Each run writes a JUnit-style XML
# report to ${CMAKE_BINARY_DIR}/test-reports so that scripts/test can count test cases.
#   nalvi_add_gtest(name SOURCES t.cpp ... [LIBS dep ...] [NATIVE_ONLY] [WINDOWS_ONLY])
function(nalvi_add_gtest name)
  cmake_parse_arguments(ARG "NATIVE_ONLY;WINDOWS_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if(NOT NALVI_BUILD_TESTS)
    return()
  endif()
  if(ARG_NATIVE_ONLY AND NALVI_WINDOWS)
    return()
  endif()
  if(ARG_WINDOWS_ONLY AND NOT NALVI_WINDOWS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  nalvi_target_defaults(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-reports)
  set(report ${CMAKE_BINARY_DIR}/test-reports/${name}.xml)
  if(NALVI_WINDOWS)
    # Under Wine the Linux file system is drive Z:.
    string(REPLACE "/" "\\" report "Z:${report}")
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${report})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
