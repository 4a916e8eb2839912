#pragma once
// Math conventions of the game world: x right, y up, z forward, left-handed;
// Euler angles in degrees, applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // w, x, y, z
using Mat4 = glm::mat4;

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// Wraps an angle in degrees into (-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
}  // namespace Mathf

namespace Vectors {
constexpr Vec3 Zero{0, 0, 0};
constexpr Vec3 One{1, 1, 1};
constexpr Vec3 Up{0, 1, 0};
constexpr Vec3 Down{0, -1, 0};
constexpr Vec3 Right{1, 0, 0};
constexpr Vec3 Left{-1, 0, 0};
constexpr Vec3 Forward{0, 0, 1};
constexpr Vec3 Back{0, 0, -1};

inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline float Magnitude(const Vec3& v) { return glm::length(v); }
inline Vec3 Normalized(const Vec3& v) {
    float m = glm::length(v);
    return m > 1e-5f ? v / m : Vec3(0);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
inline Vec2 MoveTowards(const Vec2& current, const Vec2& target, float maxDistanceDelta) {
    Vec2 d = target - current;
    float m = glm::length(d);
    if (m <= maxDistanceDelta || m == 0.0f) return target;
    return current + d / m * maxDistanceDelta;
}
}  // namespace Vectors

namespace Rotations {
inline Quat Identity() { return Quat(1, 0, 0, 0); }
// Euler angles in degrees, applied z, x, y (the rotation is y * x * z).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles in degrees in [0, 360), inverse of Euler().
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward (z) looks along forward with up as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vectors::Up);
// Normalised interpolation of rotations (clamped t).
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta);
float Angle(const Quat& a, const Quat& b);
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }
}  // namespace Rotations

// Colour with components in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Vec4 ToVec4() const { return {r, g, b, a}; }
};

}  // namespace engine
