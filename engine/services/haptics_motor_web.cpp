#include "engine/services/haptics_motor.h"

#include <emscripten/emscripten.h>

namespace engine::haptics_motor {

// navigator.vibrate is missing on some browsers and may refuse before the
// first touch; either way the pulse is silent rather than an error.
// The JavaScript inside EM_JS is not C++: clang-format would break it.
// clang-format off
EM_JS(void, copters_vibrate, (int ms), {
    try {
        if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
    } catch (e) {
    }
});
// clang-format on

// clang-format off
EM_JS(void, copters_vibrate_pattern, (const int* ms, int count), {
    try {
        if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
        const pattern = [];
        for (let i = 0; i < count; ++i) pattern.push(HEAP32[(ms >> 2) + i]);
        navigator.vibrate(pattern);
    } catch (e) {
    }
});
// clang-format on

void Pulse(int milliseconds) { copters_vibrate(milliseconds); }

void Pattern(const std::vector<int>& milliseconds) {
    copters_vibrate_pattern(milliseconds.data(), static_cast<int>(milliseconds.size()));
}

}  // namespace engine::haptics_motor
