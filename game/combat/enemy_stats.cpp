/*
 * Turns an enemy's tuning data into the numbers in use: a drawn speed, the health list for a
 * layout, and a drawn health scaled by the level played.
 */
#include "game/combat/enemy_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

float EnemyStats::MoveSpeed() const {
    if (moveSpeed.empty()) return 0.0f;
    if (moveSpeed.size() == 1) return moveSpeed[0];
    return engine::Random::Range(moveSpeed[0], moveSpeed[1]);
}

const ::HealthOnLevel* EnemyStats::HealthFor(int32_t numberOfLevel) const {
    if (HealthOnLevel.empty()) return nullptr;
    const size_t last = HealthOnLevel.size() - 1;
    // The sign is tested before the cast, since -1 as size_t is huge and would pick the last
    // entry, not the first.
    const size_t i = numberOfLevel < 0 ? 0 : std::min(static_cast<size_t>(numberOfLevel), last);
    // An empty entry counts as missing.
    return HealthOnLevel[i]._health.empty() ? &HealthOnLevel[last] : &HealthOnLevel[i];
}

int64_t LevelGrownHealth(int64_t health, float a, float b, int32_t passedLevel) {
    if ((a <= 0.0f && b <= 0.0f) || passedLevel <= 1) return health;
    const double n = passedLevel - 1;
    const double grown =
        std::round(static_cast<double>(health) * (1.0 + static_cast<double>(a) * n + static_cast<double>(b) * n * n));
    // Health 100 with a 0.1 and b 0.01 at level 11 gives n = 10, so 100 × (1 + 1 + 1) = 300.
    // Clamping comes before the cast, as an oversized double has no defined integer value.
    return static_cast<int64_t>(std::clamp(grown, static_cast<double>(health), 2147483647.0));
}

int64_t EnemyStats::GrownHealth(int64_t health, int32_t passedLevel) const {
    return LevelGrownHealth(health, _healthGrowthPerLevel, _healthGrowthPerLevelSquared, passedLevel);
}
