/*
 * Turns normalised time into progress, with no state kept between calls. Evaluate sends Flash to
 * its own helper, pins both ends for the other eases, then picks a formula. Several formulas rely
 * on that pinning, as they only come near 0 or 1 at the ends.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/math.h"

namespace engine {
namespace {

constexpr float kPi = Mathf::PI;

float InPow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float OutPow(float t, int n) { return 1.0f - InPow(1.0f - t, n); }
float InOutPow(float t, int n) {
    // Each half is a full curve at half the time and height, and the two meet at 0.5. With n = 2,
    // t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    if (t < 0.5f) return 0.5f * InPow(2.0f * t, n);
    return 1.0f - 0.5f * InPow(2.0f - 2.0f * t, n);
}

float OutBounce(float t) {
    // k is d * d, so the first parabola reaches 1 at t = 1 / d. Each later arc is that parabola
    // shifted and lifted so that it meets its neighbour at 1; t = 0.5 shifts to about -0.045 and
    // gives 0.7656.
    constexpr float k = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// Elastic swings with amplitude 1, a quarter period out of phase so that they start
// and end exactly at their ends; in, out and in-out are mirror images of each other.
float InElastic(float t, float p) {
    float u = t - 1.0f;
    return -(std::pow(2.0f, 10.0f * u) * std::sin((u - p / 4.0f) * 2.0f * kPi / p));
}
float OutElastic(float t, float p) {
    return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * 2.0f * kPi / p) + 1.0f;
}
float InOutElastic(float t, float p) {
    float u = 2.0f * t - 1.0f;
    // At u = 0 this is -1, so both branches below give 0.5 and the halves join without a jump.
    float swing = std::sin((u - p / 4.0f) * 2.0f * kPi / p);
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * swing;
    return 0.5f * std::pow(2.0f, -10.0f * u) * swing + 1.0f;
}

float Flash(float t, float overshoot, float period) {
    int flashes = std::max(1, static_cast<int>(overshoot));
    float scaled = t * static_cast<float>(flashes);
    // The cap keeps t = 1 in the last flash. With 4 flashes and period 0, t = 0.3 scales to 1.2:
    // index is 1, u is 0.2 and the odd flash returns 0.8.
    int index = std::min(flashes - 1, static_cast<int>(scaled));
    float u = Mathf::Clamp01(scaled - static_cast<float>(index));
    float bend = Mathf::Clamp(period, -1.0f, 1.0f);
    if (bend > 0.0f) u += (u * u - u) * bend;                              // towards ease-in
    if (bend < 0.0f) u += ((1.0f - (1.0f - u) * (1.0f - u)) - u) * -bend;  // towards ease-out
    return index % 2 == 0 ? u : 1.0f - u;
}

}  // namespace

float Eases::Evaluate(Ease ease, float t, float overshoot, float period) {
    // Flash must leave before the end checks, because an even number of flashes gives 0 at t = 1.
    if (ease == Ease::Flash) return Flash(Mathf::Clamp01(t), overshoot, period);
    // Without this, InExpo would start at 2^-10, about 0.001, instead of 0.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return InPow(t, 2);
        case Ease::OutQuad: return OutPow(t, 2);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, 10.0f - 20.0f * t);
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                            : 0.5f * (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f);
        // The period is a divisor in the elastic helpers, so zero or negative values take the
        // default.
        case Ease::InElastic: return InElastic(t, period > 0.0f ? period : 0.3f);
        case Ease::OutElastic: return OutElastic(t, period > 0.0f ? period : 0.3f);
        case Ease::InOutElastic: return InOutElastic(t, period > 0.0f ? period : 0.45f);
        case Ease::InBack: return t * t * ((overshoot + 1.0f) * t - overshoot);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
        case Ease::InOutBack: {
            float s = overshoot * 1.525f;
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
            // Moves the second half to -1..0, where the mirrored cubic applies. At the middle, u =
            // 1 above and u = -1 here both give 0.5 for any s.
            u -= 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * InBounce(2.0f * t) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
        case Ease::Flash: break;
    }
    return t;
}

}  // namespace engine
