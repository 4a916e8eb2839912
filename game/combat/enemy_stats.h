#pragma once
// EnemyStats: the enemies' speed range and their health tables, one per layout.
#include <cstdint>
#include <vector>

#include "engine/content/record.h"

struct HealthOnLevel {
    // The health values an enemy of that layout may get; one is picked at random.
    std::vector<int32_t> _health;

    template <class V>
    void Fields(V& v) {
        v("_health", _health);
    }
};

// health × (1 + a × n + b × n²) for the n = passedLevel − 1 levels past the
// first, rounded, never below health nor past the 32-bit limit.
int64_t LevelGrownHealth(int64_t health, float a, float b, int32_t passedLevel);

class EnemyStats : public engine::Record {
public:
    // Lowest and highest speed.
    std::vector<float> moveSpeed;
    // One entry per layout number.
    std::vector<::HealthOnLevel> HealthOnLevel;
    // The layouts repeat from the tenth level on, so the challenge grows with
    // the level number instead: n levels past the first multiply the drawn
    // health by 1 + a × n + b × n² (both 0: health depends on the layout alone).
    // The square lets it outgrow the copter upgrades, which add up ever faster.
    float _healthGrowthPerLevel = 0.0f;         // a
    float _healthGrowthPerLevelSquared = 0.0f;  // b

    template <class V>
    void Fields(V& v) {
        v("moveSpeed", moveSpeed);
        v("HealthOnLevel", HealthOnLevel);
        v("_healthGrowthPerLevel", _healthGrowthPerLevel);
        v("_healthGrowthPerLevelSquared", _healthGrowthPerLevelSquared);
    }

    // A fresh draw between the two speeds, both included.
    float MoveSpeed() const;
    // The health table of a layout; past the end of the table, the last one.
    const ::HealthOnLevel* HealthFor(int32_t numberOfLevel) const;
    // A drawn health grown for the played level (rounded to the nearest whole, at least the health itself).
    int64_t GrownHealth(int64_t health, int32_t passedLevel) const;
};
