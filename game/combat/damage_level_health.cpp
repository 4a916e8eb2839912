/*
 * Scales health by the bought damage steps, multiplying in 64 bits before the clamp: 100 stays 100
 * at step 4 and becomes 200 at step 5.
 */
#include "game/combat/damage_level_health.h"

#include <algorithm>
#include <limits>

int64_t HealthForDamageLevel(int64_t health, int32_t damageLevel) {
    constexpr int32_t kFreeSteps = 3;
    if (damageLevel <= kFreeSteps) return health;
    return std::clamp<int64_t>(health * (damageLevel - kFreeSteps), std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}
