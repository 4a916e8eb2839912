#include "engine/ui/image.h"

#include <cmath>

namespace engine {
namespace {
// Point on the unit square's edge (-1..1 both ways) in the direction of angle (radians).
Vec2 SquareEdge(float angle) {
    Vec2 d(std::cos(angle), std::sin(angle));
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return d / m;
}
}  // namespace

std::vector<Vec2> Image::FillFan(const Rect& r) const {
    float amount = GetFillAmount();
    if (amount <= 0.0f) return {};
    Vec2 lo = r.min, hi = r.max;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        float span = hi[axis] - lo[axis];
        if (fillOrigin == 1) lo[axis] = hi[axis] - span * amount;
        else hi[axis] = lo[axis] + span * amount;
        return {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)};
    }
    // Radial: sweep from the origin side around the centre, in the square's own
    // angles so that an eighth of the fill reaches a corner whatever the aspect.
    static const float kStart[4] = {-Mathf::PI / 2, 0.0f, Mathf::PI / 2, Mathf::PI};
    float start = kStart[Mathf::Clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = amount * 2.0f * Mathf::PI;
    std::vector<float> angles{start};
    // The corners passed on the way keep the outline on the rectangle's edge;
    // they lie a quarter turn apart from the one at 45 degrees.
    const float corner = Mathf::PI / 4;
    float first = dir > 0 ? Mathf::Repeat(corner - start, Mathf::PI / 2) : Mathf::Repeat(start - corner, Mathf::PI / 2);
    if (first < 1e-6f) first += Mathf::PI / 2;
    for (float d = first; d < sweep - 1e-6f; d += Mathf::PI / 2) angles.push_back(start + dir * d);
    angles.push_back(start + dir * sweep);

    Vec2 centre = r.center(), half = r.size() * 0.5f;
    std::vector<Vec2> fan{centre};
    for (float a : angles) fan.push_back(centre + SquareEdge(a) * half);
    return fan;
}

}  // namespace engine
