#pragma once
// RenderWorld: one frame of what the scene wants drawn, as plain data a backend
// consumes without knowing about components. Gather() fills it from every
// switched-on renderer of the running scenes; the pointers in it are valid
// until the scene changes (so within the frame's render step).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Mesh;
class Material;
class Camera;
struct TrailPoint;

struct CameraView {
    bool valid = false;  // false when no main camera is switched on
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    int width = 0, height = 0;
    Color background;
};

struct MeshDraw {
    const Mesh* mesh = nullptr;  // mesh->Id() and mesh->version() key an upload cache
    const Material* material = nullptr;
    Mat4 model{1.0f};
    Color tint = Color::White();  // the material's main colour; alpha below 1 blends
    bool transparent = false;
    bool castShadow = false;
    int layer = 0;
    float cameraDistance = 0;  // to the camera, for sorting blended draws
};

struct SpriteDraw {
    const std::string* sprite = nullptr;
    Mat4 model{1.0f};
    Vec2 size{1, 1};
    Color color = Color::White();
    int sortingOrder = 0;
    bool billboard = false;
    int layer = 0;
};

struct ParticleDraw {
    Vec3 position{0, 0, 0};
    float size = 1;
    Color color = Color::White();
};

struct TrailDraw {
    const std::vector<TrailPoint>* points = nullptr;  // oldest first
    float now = 0;                                    // for each point's age
    float lifetime = 1;
    float startWidth = 0.2f, endWidth = 0;
    Color startColor = Color::White(), endColor = Color::White();
};

struct RenderWorld {
    CameraView camera;
    // Opaque draws first, then blended ones from far to near.
    std::vector<MeshDraw> meshes;
    std::vector<SpriteDraw> sprites;  // by sorting order, then far to near
    std::vector<ParticleDraw> particles;
    std::vector<TrailDraw> trails;

    void Clear();
    // Fills from the running scenes, seen by camera (Camera::main() when null).
    void Gather(const Camera* camera = nullptr);
};

}  // namespace engine
