# Warnings for the project's own targets only.
add_library(dragrace_warnings INTERFACE)
target_compile_options(dragrace_warnings INTERFACE -Wall -Wextra -Wpedantic
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
# g++ 12 reports false -Wrestrict overlaps inside std::string concatenation at -O3 (GCC bug 105329).
target_compile_options(dragrace_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
if(DRAGRACE_WERROR)
  target_compile_options(dragrace_warnings INTERFACE -Werror)
endif()

# Link-time optimisation for what ships and what measures it (the apps and the race benchmark): a
# frame calls many small functions across the layers' files, and inlining them across files makes a
# headless race about a tenth faster. GCC's release builds only; the sanitizer and fuzz builds compile
# and link plainly.
#
# The layers' objects carry both the optimiser's input and plain code, so every other executable (the
# tests above all) links the plain code with -fno-lto and skips the slow whole-program step. The
# archives' symbol index is made from the plain code only: an index of the optimiser's symbols too
# would offer a member a second time when a link line names its library twice, for an inline function
# that the member's plain code has folded away.
if(DRAGRACE_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(dragrace_lto ON)
  add_link_options(-fno-lto)
  set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> --plugin /dev/null qc <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> --plugin /dev/null q <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_AR> --plugin /dev/null s <TARGET>")
else()
  set(dragrace_lto OFF)
endif()

# The driver drops the optimiser for a link that names -fno-lto anywhere, so it is taken off here.
function(dragrace_link_time_optimized target)
  if(dragrace_lto)
    get_target_property(link_options ${target} LINK_OPTIONS)
    list(REMOVE_ITEM link_options -fno-lto)
    set_target_properties(${target} PROPERTIES LINK_OPTIONS "${link_options};-flto=auto")
    target_compile_options(${target} PRIVATE -flto=auto)
  endif()
endfunction()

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
  if(dragrace_lto)
    target_compile_options(${name} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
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
