#pragma once
// Exact overlap tests between the physics world's shapes, in world space. Every
// shape is either "round" (the points within radius of a segment: a sphere, a
// capsule, or a sphere swept along its step) or an oriented box. Touching
// (distance 0) counts as overlapping. Used by the physics world; no physics
// library types here.
#include <glm/glm.hpp>

#include "engine/math/math.h"
#include "engine/physics/aabb.h"

namespace engine {

class Collider;
class Transform;

namespace physics_detail {

struct WorldShape {
    enum class Kind : uint8_t { Round, Box };
    Kind kind = Kind::Round;
    // Round: segment p0..p1 (p0 == p1 for a sphere) and radius.
    Vec3 p0{0, 0, 0};
    Vec3 p1{0, 0, 0};
    float radius = 0.0f;
    // Box: centre, axes (columns: the box's x, y, z in world space), half edge lengths.
    Vec3 center{0, 0, 0};
    glm::mat3 axes{1.0f};
    Vec3 halfExtents{0, 0, 0};

    static WorldShape Sphere(const Vec3& c, float r) {
        WorldShape s;
        s.p0 = s.p1 = s.center = c;
        s.radius = r;
        return s;
    }
    static WorldShape Capsule(const Vec3& a, const Vec3& b, float r) {
        WorldShape s;
        s.p0 = a;
        s.p1 = b;
        s.center = (a + b) * 0.5f;
        s.radius = r;
        return s;
    }
    static WorldShape Box(const Vec3& c, const glm::mat3& axes, const Vec3& halfExtents) {
        WorldShape s;
        s.kind = Kind::Box;
        s.center = c;
        s.axes = axes;
        s.halfExtents = halfExtents;
        return s;
    }
};

// Inline: every sync of a moved collider takes its box.
inline Aabb BoundsOf(const WorldShape& s) {
    if (s.kind == WorldShape::Kind::Round) {
        Vec3 r(s.radius);
        return {glm::min(s.p0, s.p1) - r, glm::max(s.p0, s.p1) + r};
    }
    Vec3 e = glm::abs(s.axes[0]) * s.halfExtents.x + glm::abs(s.axes[1]) * s.halfExtents.y +
             glm::abs(s.axes[2]) * s.halfExtents.z;
    return {s.center - e, s.center + e};
}
bool Touch(const WorldShape& a, const WorldShape& b);

float SegmentSegmentDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1);
// Exact: the squared distance along the segment is convex and piecewise
// quadratic, so each piece between slab crossings is minimised in closed form.
float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& center, const glm::mat3& axes,
                           const Vec3& halfExtents);
// Separating-axis test of two oriented boxes.
bool BoxesTouch(const WorldShape& a, const WorldShape& b);

// A collider's shape from its object's placement now (unswept).
WorldShape WorldShapeOf(const Collider& c);
WorldShape WorldShapeOf(const Collider& c, const Transform& t);

}  // namespace physics_detail
}  // namespace engine
