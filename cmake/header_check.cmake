# Every header compiles on its own: one generated translation unit per header,
# each including only that header. Built by the test build only (its preset
# turns COPTERS_HEADER_CHECK on), so a header that leans on what its includer
# happened to include first fails there rather than in someone's next file.
function(copters_header_check)
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/game/*.h ${PROJECT_SOURCE_DIR}/app/*.h
       ${PROJECT_SOURCE_DIR}/tests/*.h)
  # The browser's own files only build with its compiler.
  list(FILTER headers EXCLUDE REGEX "(^app/web/|_web\\.h$)")
  set(units)
  foreach(h ${headers})
    string(MAKE_C_IDENTIFIER "${h}" id)
    set(unit ${CMAKE_BINARY_DIR}/header_check/${id}.cpp)
    set(text "#include \"${h}\"\n")
    # Rewritten only when it would change, so a configure does not rebuild them all.
    if(EXISTS ${unit})
      file(READ ${unit} old)
    else()
      set(old "")
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${unit} "${text}")
    endif()
    list(APPEND units ${unit})
  endforeach()
  add_library(header_check OBJECT ${units})
  target_link_libraries(header_check PRIVATE copters_app engine_testing engine_render_gl engine_audio
                        GTest::gtest GTest::gmock nlohmann_json::nlohmann_json SQLite::SQLite3)
  target_include_directories(header_check SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
  target_compile_definitions(header_check PRIVATE COPTERS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  copters_warnings(header_check)
endfunction()
