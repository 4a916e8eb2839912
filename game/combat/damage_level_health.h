#pragma once
// The health of enemies and bosses grows with the squad's bought damage past
// the third step, so that buying damage stops shortening every fight.
#include <cstdint>

// health times the damage steps past the third (unchanged up to it), held at
// the 32-bit limits.
int64_t HealthForDamageLevel(int64_t health, int32_t damageLevel);
