#include "engine/services/haptics_motor.h"

namespace engine::haptics_motor {

// A desktop has no motor; Haptics counts the pulses instead.
void Pulse(int) {}
void Pattern(const std::vector<int>&) {}

}  // namespace engine::haptics_motor
