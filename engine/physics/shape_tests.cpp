/*
 * Decides whether two colliders touch. WorldShapeOf turns a collider and its transform into a
 * world-space shape: a box, or a round shape, which is a segment with a radius. Touch then
 * compares segment distance with the radii when a round shape takes part, and uses separating axes
 * for two boxes. Distances stay squared, which spares square roots, and equality counts as
 * touching.
 */
#include "engine/physics/shape_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/sphere_collider.h"

namespace engine::physics_detail {

// Finds the closest points p0 + d1 * s and q0 + d2 * t with s and t held in 0 to 1. A segment of
// near-zero length counts as a point, which keeps its tiny squared length out of the divisions.
float SegmentSegmentDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
    constexpr float eps = 1e-12f;
    Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) return glm::dot(r, r);
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Near-parallel segments make denom vanish; any s is then as good a start, so 0 is
            // taken. The tolerance scales with a * e to suit long and short segments alike.
            s = denom > eps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its segment it is clamped to that end, and s must be solved again,
            // since the earlier s belonged to the unclamped t.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    Vec3 diff = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(diff, diff);
}

namespace {
// Squared distance from a + d t to the box [-h, h] in box space.
float BoxDistSqAt(const Vec3& a, const Vec3& d, const Vec3& h, float t) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float x = std::fabs(a[i] + d[i] * t) - h[i];
        if (x > 0.0f) sum += x * x;
    }
    return sum;
}
}  // namespace

// Works in box space, where the squared distance along the segment is piecewise quadratic: it cuts
// the segment at the slab planes and takes the least value over the pieces. With half extents 1
// and a segment from (-3, 2, 0) to (3, 2, 0) in box space, the cuts are at 1/3 and 2/3, the ends
// give 5 and the middle piece gives 1.
float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& center, const glm::mat3& axes,
                           const Vec3& halfExtents) {
    glm::mat3 toLocal = glm::transpose(axes);
    Vec3 a = toLocal * (p0 - center);
    Vec3 d = toLocal * (p1 - p0);
    Vec3 h = glm::abs(halfExtents);
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: no crossing, and the division would be by zero.
        if (d[i] == 0.0f) continue;
        for (float side : {-h[i], h[i]}) {
            float t = (side - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    std::sort(ts, ts + n);
    float best = std::min(BoxDistSqAt(a, d, h, 0.0f), BoxDistSqAt(a, d, h, 1.0f));
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k], t1 = ts[k + 1];
        if (t1 <= t0) continue;
        float tm = 0.5f * (t0 + t1);
        // Inside one piece every axis is below, inside or above its slab: a quadratic.
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float x = a[i] + d[i] * tm;
            float off;
            if (x > h[i]) {
                off = a[i] - h[i];
            } else if (x < -h[i]) {
                off = a[i] + h[i];
            } else {
                continue;
            }
            qa += d[i] * d[i];
            qb += 2.0f * off * d[i];
        }
        // The quadratic is least at -qb / (2 qa), clamped to the piece; with qa 0 the distance is
        // constant there and any t serves.
        float t = qa > 0.0f ? std::clamp(-qb / (2.0f * qa), t0, t1) : t0;
        best = std::min(best, BoxDistSqAt(a, d, h, t));
    }
    return best;
}

// Separating axis test: the boxes are apart when their projections leave a gap on one of 15 axes,
// the three face normals of each box and nine edge cross products. The first gap found ends the
// test.
bool BoxesTouch(const WorldShape& A, const WorldShape& B) {
    constexpr float eps = 1e-6f;
    const Vec3 ea = glm::abs(A.halfExtents), eb = glm::abs(B.halfExtents);
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            // Parallel edges give a cross product near zero, where rounding alone could fake a
            // gap; the small addition prevents that.
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    Vec3 tw = B.center - A.center;
    float t[3] = {glm::dot(tw, A.axes[0]), glm::dot(tw, A.axes[1]), glm::dot(tw, A.axes[2])};
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        rb = eb[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The nine edge-edge axes A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool Touch(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Round && b.kind == K::Round) {
        float r = a.radius + b.radius;
        return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= r * r;
    }
    if (a.kind == K::Round)
        return SegmentBoxDistanceSq(a.p0, a.p1, b.center, b.axes, b.halfExtents) <= a.radius * a.radius;
    if (b.kind == K::Round)
        return SegmentBoxDistanceSq(b.p0, b.p1, a.center, a.axes, a.halfExtents) <= b.radius * b.radius;
    return BoxesTouch(a, b);
}

namespace {
Vec3 Axis(int i) { return i == 0 ? Vectors::Right : i == 1 ? Vectors::Up : Vectors::Forward; }
}  // namespace

WorldShape WorldShapeOf(const Collider& c) { return WorldShapeOf(c, *c.transform()); }

namespace {
// Where an object-space point lands. A root object needs no matrix, which
// spares rebuilding one for every moved body.
struct Placement {
    const Transform& t;
    bool root;
    Vec3 Point(const Vec3& local) const {
        if (root) return t.localPosition() + t.localRotation() * (local * t.localScale());
        return Vec3(t.localToWorldMatrix() * Vec4(local, 1.0f));
    }
    Quat Rotation() const { return root ? t.localRotation() : t.rotation(); }
};
}  // namespace

WorldShape WorldShapeOf(const Collider& c, const Transform& t) {
    Placement at{t, t.parent() == nullptr};
    Vec3 s = glm::abs(at.root ? t.localScale() : t.lossyScale());
    switch (c.shape()) {
        case ColliderShape::Sphere: {
            const auto& sc = static_cast<const SphereCollider&>(c);
            // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            return WorldShape::Sphere(at.Point(sc.center), std::fabs(sc.radius) * std::max({s.x, s.y, s.z}));
        }
        case ColliderShape::Box: {
            const auto& bc = static_cast<const BoxCollider&>(c);
            return WorldShape::Box(at.Point(bc.center), glm::mat3_cast(at.Rotation()), glm::abs(bc.size) * s * 0.5f);
        }
        case ColliderShape::Capsule: {
            const auto& cc = static_cast<const CapsuleCollider&>(c);
            int dir = std::clamp(static_cast<int>(cc.direction), 0, 2);
            float r = std::fabs(cc.radius) * std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
            // The height includes both caps, so the radius comes off each half: height 2 and
            // radius 0.5 at scale 1 leave 0.5. A height below twice the radius gives 0, a sphere.
            float half = std::max(0.0f, std::fabs(cc.height) * s[dir] * 0.5f - r);
            Vec3 centre = at.Point(cc.center);
            Vec3 axis = at.Rotation() * Axis(dir);
            return WorldShape::Capsule(centre - axis * half, centre + axis * half, r);
        }
        case ColliderShape::Character: {
            const auto& mc = static_cast<const CharacterMover&>(c);
            float r = std::fabs(mc.radius) * std::max(s.x, s.z);
            float half = std::max(0.0f, std::fabs(mc.height) * s.y * 0.5f - r);
            Vec3 centre = at.Point(mc.center);
            // Built along world up, so turning the object never tilts this capsule; rotation only
            // moves an offset centre.
            return WorldShape::Capsule(centre - Vectors::Up * half, centre + Vectors::Up * half, r);
        }
    }
    return {};
}

}  // namespace engine::physics_detail
