#pragma once
// Camera: a perspective view from its object, looking along its forward.
// Screen points are pixels from the bottom-left corner with z the distance in
// front of the camera in world units; viewport points run from (0, 0) at the
// bottom left to (1, 1) at the top right, z as for screen points. Matrices
// follow the left-handed world (perspectiveLH_NO), as the drawing code expects.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Camera final : public Component {
public:
    struct Ray {
        Vec3 origin{0, 0, 0};
        Vec3 direction{0, 0, 1};
        Vec3 GetPoint(float distance) const { return origin + direction * distance; }
    };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.55f, 0.8f, 1.0f, 1.0f};
    // Camera::main() picks the first switched-on camera that is marked main.
    bool isMain = true;

    template <class V>
    void Fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
        v("isMain", isMain);
    }

    // The first camera switched on (in that order) with isMain; nullptr if none.
    static Camera* main();

    // Every camera renders to the whole Screen unless given a size of its own
    // (0, 0: the screen's again).
    void SetPixelSize(int width, int height);
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int width_ = 0, height_ = 0;
    uint64_t enableOrder_ = 0;
    int listSlot_ = -1;
};

}  // namespace engine
