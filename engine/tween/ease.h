#pragma once
// Ease curves: how a tween's normalised time maps to its progress. Every curve
// starts at 0 and ends at 1, except Flash with an even number of flashes, which
// ends back at 0.
#include <cstdint>

#include "engine/core/fields.h"

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Goes back and forth between start and end, as many times as the overshoot says.
    Flash,
};

namespace Eases {
// Back's overshoot.
constexpr float kDefaultOvershoot = 1.70158f;
constexpr Ease kDefault = Ease::OutQuad;

// Progress at normalised time t (clamped to [0, 1]).
//  Back: overshoot is how far it swings past the ends (1.70158 is about 10%).
//  Elastic: period is the length of one swing in normalised time (0: 0.3, or 0.45
//    for in-out); the swing's amplitude is 1.
//  Flash: the whole part of overshoot is the number of flashes (at least 1), each an
//    equal share of the time, alternating direction; period in [-1, 1] bends each
//    flash: 0 straight, towards 1 easing in, towards -1 easing out.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);
}  // namespace Eases

}  // namespace engine

COPTERS_ENUM(engine::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
             "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint",
             "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InElastic", "OutElastic",
             "InOutElastic", "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce", "Flash");
