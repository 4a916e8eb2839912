# Shared helpers: every module is a folder whose .cpp files are globbed, so adding
# a file needs no CMake edit; dependencies stay explicit per module.

function(copters_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  # A local that hides another, and float arithmetic silently done in double.
  target_compile_options(${target} PRIVATE -Wshadow -Wdouble-promotion)
  # GCC 12 reports std::string concatenations as overlapping copies at -O3 (a known false positive).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(EMSCRIPTEN)
    # The web compiler's clang: experimental coroutines are the only ones its
    # library has; struct/class tags only matter to another ABI; the web's
    # platform files leave some of the desktop's private members unused.
    target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine -Wno-mismatched-tags
                           -Wno-unused-private-field)
  endif()
  if(COPTERS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Platform files: in the web build NAME_web.cpp takes the place of NAME.cpp
# beside it (the same interface over the browser's facilities); elsewhere the
# *_web.cpp files are left out. Files in COPTERS_DESKTOP_ONLY have no web
# counterpart at all and are left out of the web build.
function(copters_platform_sources out)
  set(kept)
  foreach(f ${ARGN})
    if(EMSCRIPTEN AND f IN_LIST COPTERS_DESKTOP_ONLY)
      continue()
    endif()
    if(f MATCHES "_web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept ${f})
      endif()
    else()
      string(REGEX REPLACE "\\.cpp$" "_web.cpp" web_twin "${f}")
      if(NOT (EMSCRIPTEN AND EXISTS "${web_twin}"))
        list(APPEND kept ${f})
      endif()
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# copters_module(NAME DIRS d1 d2 DEPS a b ...) -> static library NAME from DIR/*.cpp
function(copters_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs)
  foreach(d ${M_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  copters_platform_sources(srcs ${srcs})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    copters_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# copters_tests(NAME DIRS d1 d2 DEPS a b ...) -> one gtest executable from DIR/*_test.cpp
function(copters_tests name)
  cmake_parse_arguments(T "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${T_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE COPTERS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  copters_warnings(${name})
  # Parameterised cases are named by their name generators; the parameter
  # values themselves (raw bytes for a struct) would make unreadable CTest names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
