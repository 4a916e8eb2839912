#include "engine/services/haptics_motor.h"

#include <emscripten/emscripten.h>

namespace engine::haptics_motor {

// navigator.vibrate is missing on some browsers and may refuse before the
// first touch; either way the pulse is silent rather than an error.
EM_JS(void, copters_vibrate, (int ms), {
    try {
        if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
    } catch (e) {
    }
});

void Pulse(int milliseconds) { copters_vibrate(milliseconds); }

}  // namespace engine::haptics_motor
