/*
 * Out-of-line scalar, vector, rotation and colour helpers, all stateless and callable in any
 * order. Angles come and go in degrees, with radians used only around the glm and trigonometric
 * calls. Degenerate directions yield the identity rotation instead of NaN. Euler builds on
 * AngleAxis, and RotateTowards turns the result of Angle into a fraction for Slerp.
 */
#include "engine/math/math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Floor makes negatives wrap upwards: t = -1 with length 3 gives 2. The clamp absorbs rounding, so
// length itself can come back. Length must not be zero.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 folds back to 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 10 to 350 Repeat gives 340, which becomes -20, the shorter way round.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

Vec3 Vectors::MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
    Vec3 d = target - current;
    float m = glm::length(d);
    // The zero test prevents a division by zero when maxDistanceDelta is negative.
    if (m <= maxDistanceDelta || m == 0.0f) return target;
    return current + d / m * maxDistanceDelta;
}

Quat Rotations::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = Vectors::Normalized(axis);
    if (glm::length(n) == 0.0f) return Identity();
    // Left-handed world: a positive angle turns clockwise when looking along the axis,
    // which is the same quaternion as glm's right-handed convention applied to our axes.
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quat Rotations::Euler(const Vec3& d) {
    Quat qx = AngleAxis(d.x, Vectors::Right);
    Quat qy = AngleAxis(d.y, Vectors::Up);
    Quat qz = AngleAxis(d.z, Vectors::Forward);
    return qy * qx * qz;
}

Vec3 Rotations::ToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    // Matrix of y * x * z; x comes from -m[2][1] (row 1 of the forward column).
    glm::mat3 m = glm::mat3_cast(q);
    // m[c][r]: column c, row r.
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // Only a combined turn is left here: x = 90, y = 50, z = 20 reads back as y = 30, z = 0.
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle plus 360 would otherwise read as nearly a full turn, or as 360
        // itself.
        if (deg >= 359.9995f) deg = 0.0f;
        return deg;
    };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

Quat Rotations::LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = Vectors::Normalized(forwardIn);
    if (glm::length(f) == 0.0f) return Identity();
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vectors::Up : Vectors::Right, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat Rotations::Lerp(const Quat& a, const Quat& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign takes the shorter arc.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(
        Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

Quat Rotations::Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

float Rotations::Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Angles below roughly 0.16 degrees count as zero, so RotateTowards snaps to its target there.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Rotations::RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
