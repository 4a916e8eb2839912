#pragma once
// Effects that change only the drawn picture: the camera's shake and the
// player's reduced-motion choice that turns shakes and flashes off. The shake
// moves what is drawn, never the camera's transform, so projections that play
// reads (taps, labels over objects) stay where they were. It runs on the
// unscaled clock and a noise of its own, never the game's random sequence.
#include "engine/math/math.h"

namespace engine {

class ScreenEffects {
public:
    // Shakes the drawn view for seconds by up to strength world units, fading
    // out; a stronger or longer shake than the running one takes over.
    static void Shake(float seconds, float strength);
    // Where the view is pushed now, in the camera's right and up (x, y).
    static Vec2 ShakeOffset();
    static bool Shaking();

    // With reduced motion there are no shakes and no flashes.
    static void SetReducedMotion(bool on);
    static bool ReducedMotion();
};

}  // namespace engine
