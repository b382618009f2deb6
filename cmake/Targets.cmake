# Warnings for the project's own targets only.
add_library(dragrace_warnings INTERFACE)
target_compile_options(dragrace_warnings INTERFACE -Wall -Wextra -Wpedantic
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
# g++ 12 reports false -Wrestrict overlaps inside std::string concatenation at -O3 (GCC bug 105329).
target_compile_options(dragrace_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(DRAGRACE_WERROR)
  target_compile_options(dragrace_warnings INTERFACE -Werror)
endif()

# A layer library from every .cpp under DIR (recursively), minus EXCLUDE regexes.
function(dragrace_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE dragrace_warnings)
endfunction()

# One test executable per folder of tests/, every .cpp below it.
function(dragrace_test_suite name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main dragrace_warnings)
  add_dependencies(${name} dragrace_data)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "DRAGRACE_ASSETS=${DRAGRACE_DATA_DIR}")
endfunction()
