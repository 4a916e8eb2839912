/*
 * Turns the loaded speed and health lists into a single value or table, so that empty or short
 * lists still give a defined result.
 */
#include "game/combat/enemy_stats.h"

#include <algorithm>

#include "engine/core/random.h"

float EnemyStats::MoveSpeed() const {
    if (moveSpeed.empty()) return 0.0f;
    if (moveSpeed.size() == 1) return moveSpeed[0];
    return engine::Random::Range(moveSpeed[0], moveSpeed[1]);
}

const ::HealthOnLevel* EnemyStats::HealthFor(int32_t numberOfLevel) const {
    if (HealthOnLevel.empty()) return nullptr;
    const size_t last = HealthOnLevel.size() - 1;
    // With three entries, layout 7 gives index 2. The sign is tested before the cast, which would
    // otherwise send -1 to the last entry.
    const size_t i = numberOfLevel < 0 ? 0 : std::min(static_cast<size_t>(numberOfLevel), last);
    // An empty entry counts as missing.
    return HealthOnLevel[i]._health.empty() ? &HealthOnLevel[last] : &HealthOnLevel[i];
}
