#include "engine/render/scene/view_volume.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A hair of slack on every plane, so rounding in the test never drops a draw
// the rasteriser would have touched.
constexpr float kSlack = 1e-3f;

Vec4 Row(const Mat4& m, int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); }

}  // namespace

ViewVolume::ViewVolume(const Mat4& m) : all_(false) {
    // Clip space keeps -w <= x, y, z <= w: each bound is a plane of the world.
    const Vec4 w = Row(m, 3);
    int k = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const Vec4 a = Row(m, axis);
        for (const Vec4& p : {w + a, w - a}) {
            const float len = glm::length(Vec3(p));
            if (!(len > 1e-12f) || !std::isfinite(len)) {
                all_ = true;  // a degenerate camera: leave nothing out
                return;
            }
            planes_[k++] = p / len;
        }
    }
}

bool ViewVolume::MaySee(const Vec3& c, float radius) const {
    if (all_) return true;
    const float r = radius + kSlack * (1.0f + radius);
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

bool ViewVolume::MaySeeBox(const Mat4& model, const Vec3& localCentre, const Vec3& half) const {
    if (all_) return true;
    const Vec3 centre = Vec3(model * Vec4(localCentre, 1.0f));
    // A sphere round the placed box: the box's half diagonal, stretched by the largest scale.
    const float stretch =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    return MaySee(centre, glm::length(half) * stretch);
}

}  // namespace engine
