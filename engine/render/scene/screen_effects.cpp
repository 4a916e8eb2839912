/*
 * Keeps one shake per running engine and works out its offset on demand from the unscaled time, so
 * nothing has to be updated each frame. Shake stores the start, length and strength; ShakeOffset
 * scales a wobble by what is left.
 */
#include "engine/render/scene/screen_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct ScreenEffectsState {
    double shakeStart = 0;
    float shakeSeconds = 0;
    float shakeStrength = 0;
    bool reducedMotion = false;
};

ScreenEffectsState& S() { return Engine::State<ScreenEffectsState>(); }

// A smooth value in -1..1 from a few sines of unrelated rates: no random
// source needed, and two axes never move in step.
float Wobble(double t, double seed) {
    return static_cast<float>(0.5 * std::sin(t * 71.0 + seed) + 0.3 * std::sin(t * 113.0 + 2.1 * seed) +
                              0.2 * std::sin(t * 167.0 + 3.7 * seed));
}

// Fraction of the shake remaining, falling linearly from 1 to 0: 0.2 s into a 0.5 s shake it is
// 0.6. The early return avoids dividing by zero.
float Left(const ScreenEffectsState& s, double now) {
    if (s.shakeSeconds <= 0) return 0;
    return std::max(0.0f, 1.0f - static_cast<float>(now - s.shakeStart) / s.shakeSeconds);
}

}  // namespace

void ScreenEffects::Shake(float seconds, float strength) {
    ScreenEffectsState& s = S();
    if (s.reducedMotion || seconds <= 0 || strength <= 0) return;
    const double now = static_cast<double>(Time::unscaledTime());
    // The running shake's strength left now, against the new one's.
    if (Left(s, now) * s.shakeStrength > strength) return;
    // Strength 1.0 with 0.6 left turns away a new 0.5, but a new 0.6 or more replaces it.
    s.shakeStart = now;
    s.shakeSeconds = seconds;
    s.shakeStrength = strength;
}

Vec2 ScreenEffects::ShakeOffset() {
    const ScreenEffectsState& s = S();
    if (s.reducedMotion) return Vec2(0.0f);
    const double now = static_cast<double>(Time::unscaledTime());
    const float amount = Left(s, now) * s.shakeStrength;
    if (amount <= 0) return Vec2(0.0f);
    return Vec2(Wobble(now, 1.3), Wobble(now, 4.9)) * amount;
}

bool ScreenEffects::Shaking() { return ShakeOffset() != Vec2(0.0f); }

void ScreenEffects::SetReducedMotion(bool on) {
    S().reducedMotion = on;
    // Ends the running shake for good, so switching reduced motion off again cannot resume it.
    if (on) S().shakeSeconds = 0;
}

bool ScreenEffects::ReducedMotion() { return S().reducedMotion; }

}  // namespace engine
