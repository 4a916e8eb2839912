#pragma once
// ViewVolume: the six planes bounding what a camera shows, taken from its
// view-projection matrix. A draw that lies wholly outside one of them adds
// no pixel, so the renderer leaves it out; anything that may reach inside
// is kept, so the picture stays exactly as it was.
#include "engine/math/math.h"

namespace engine {

class ViewVolume {
public:
    // Everything is inside: nothing is left out.
    ViewVolume() = default;
    explicit ViewVolume(const Mat4& viewProjection);

    // False only when the sphere lies wholly outside one plane.
    bool MaySee(const Vec3& centre, float radius) const;
    // The same for a box of a mesh placed by model (its bounds in its own space).
    bool MaySeeBox(const Mat4& model, const Vec3& localCentre, const Vec3& localHalfSize) const;

private:
    bool all_ = true;
    Vec4 planes_[6]{};  // inward: dot(xyz, p) + w >= 0 inside, xyz of unit length
};

}  // namespace engine
