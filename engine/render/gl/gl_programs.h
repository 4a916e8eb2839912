#pragma once
// Internal: the device's shader programs and their uniform slots.
#include <string>

#include "engine/render/gl/gl_api.h"

namespace engine::gl {

struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, toLight = -1, lightColor = -1, ambient = -1, cameraPos = -1, fogColor = -1, fogRange = -1;
};
struct SkyProgram {
    GLuint id = 0;
    GLint top = -1, bottom = -1, band = -1;
};
struct BillboardProgram {
    GLuint id = 0;
    GLint viewProj = -1, camRight = -1, camUp = -1;
};
struct UiProgram {
    GLuint id = 0;
    GLint projection = -1, texture = -1, mode = -1;
};

// Vertex attribute slots shared by the programs and the vertex arrays.
enum MeshAttrib : GLuint { kPosition = 0, kNormal = 1, kColor = 2, kModel0 = 3, kTint = 7 };

// Each returns false with the driver's log in error.
bool BuildMeshProgram(MeshProgram& p, std::string& error);
bool BuildSkyProgram(SkyProgram& p, std::string& error);
bool BuildBillboardProgram(BillboardProgram& p, std::string& error);
bool BuildUiProgram(UiProgram& p, std::string& error);

}  // namespace engine::gl
