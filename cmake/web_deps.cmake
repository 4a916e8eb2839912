# Dependencies of the web build, prepared under COPTERS_WEB_DEPS by
# scripts/setup_web.sh. They stand in for the imported targets the desktop
# build gets from find_package, so module definitions stay the same.
set(COPTERS_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Where setup_web.sh put the web build's dependencies")
if(NOT EXISTS "${COPTERS_WEB_DEPS}/bullet/lib/libBulletCollision.a")
  message(FATAL_ERROR "No Bullet for the web in ${COPTERS_WEB_DEPS}: run scripts/setup.sh web")
endif()

add_library(copters_web_headers INTERFACE)
target_include_directories(copters_web_headers SYSTEM INTERFACE "${COPTERS_WEB_DEPS}/include")
add_library(glm::glm ALIAS copters_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS copters_web_headers)

set(BULLET_INCLUDE_DIRS "${COPTERS_WEB_DEPS}/bullet/include")
set(BULLET_LIBRARIES "${COPTERS_WEB_DEPS}/bullet/lib/libBulletCollision.a" "${COPTERS_WEB_DEPS}/bullet/lib/libLinearMath.a")
