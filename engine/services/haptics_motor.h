#pragma once
// The platform's vibration motor behind Haptics: the desktop has none; in a
// browser it is the vibration interface where the device has one.
#include <vector>

namespace engine::haptics_motor {

// One pulse of about milliseconds; silent where there is no motor.
void Pulse(int milliseconds);
// Pulses and pauses in turn (on, off, on, ...), in milliseconds.
void Pattern(const std::vector<int>& milliseconds);

}  // namespace engine::haptics_motor
