/*
 * Registers switched-on cameras in a scene list and converts points between world, viewport and
 * screen space. Screen conversions go through viewport space, so pixel size enters only there and
 * in the aspect ratio. The point conversions compute the perspective from the field of view and
 * aspect instead of using projectionMatrix, so a change to the projection must be made in both.
 */
#include "engine/render/scene/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/render/scene/scene_list.h"

namespace engine {
namespace {
// Never reset, so each OnEnable gets a higher number than all earlier ones.
uint64_t gEnableCounter = 0;
}  // namespace

void Camera::OnEnable() {
    enableOrder_ = ++gEnableCounter;
    detail::SceneList<Camera>::Add(this, listSlot_);
}

void Camera::OnDisable() { detail::SceneList<Camera>::Remove(this, listSlot_); }

// The lowest enableOrder_ wins, so a main camera switched off and on again goes behind the others.
Camera* Camera::main() {
    Camera* best = nullptr;
    detail::SceneList<Camera>::ForEach([&](Camera& c) {
        if (c.isMain && (!best || c.enableOrder_ < best->enableOrder_)) best = &c;
    });
    return best;
}

// Zero or negative makes that dimension follow Screen; width and height fall back separately.
void Camera::SetPixelSize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
}
int Camera::pixelWidth() const { return width_ > 0 ? width_ : Screen::width(); }
int Camera::pixelHeight() const { return height_ > 0 ? height_ : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Mat4 Camera::worldToCameraMatrix() const {
    // Inverse of the camera's placement without scale: camera space looks along +z.
    Mat4 placement = glm::translate(Mat4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
    return glm::inverse(placement);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

// With a 90 degree field and aspect 2, ty is 1 and tx is 2, so camera-space (2, 1, 2) gives (0.75,
// 0.75, 2). The returned z is the true depth, negative behind the camera.
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 c = glm::inverse(transform()->rotation()) * (world - transform()->position());
    float ty = std::tan(0.5f * fieldOfView * Mathf::Deg2Rad);
    float tx = ty * aspect();
    // Points behind the camera mirror through it, as a projection does.
    float z = std::fabs(c.z) < 1e-6f ? 1e-6f : c.z;
    return {0.5f + 0.5f * c.x / (z * tx), 0.5f + 0.5f * c.y / (z * ty), c.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    float ty = std::tan(0.5f * fieldOfView * Mathf::Deg2Rad);
    float tx = ty * aspect();
    Vec3 c{(2.0f * v.x - 1.0f) * tx * v.z, (2.0f * v.y - 1.0f) * ty * v.z, v.z};
    return transform()->position() + transform()->rotation() * c;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Camera::Ray Camera::ViewportPointToRay(const Vec3& v) const {
    Ray r;
    r.origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    // Measured from the camera's position to depth 1, so the direction does not depend on
    // nearClipPlane.
    r.direction = Vectors::Normalized(ViewportToWorldPoint({v.x, v.y, 1.0f}) - transform()->position());
    return r;
}

Camera::Ray Camera::ScreenPointToRay(const Vec3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

}  // namespace engine
