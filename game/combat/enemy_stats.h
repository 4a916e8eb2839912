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

// health × (1 + growthPerLevel × (passedLevel − 1)), rounded, never below health nor past the 32-bit limit.
int64_t LevelGrownHealth(int64_t health, float growthPerLevel, int32_t passedLevel);

class EnemyStats : public engine::Record {
public:
    // Lowest and highest speed.
    std::vector<float> moveSpeed;
    // One entry per layout number.
    std::vector<::HealthOnLevel> HealthOnLevel;
    // The layouts repeat from the tenth level on, so the challenge grows with
    // the level number instead: each played level past the first adds this
    // share of the drawn health (0: health depends on the layout alone).
    float _healthGrowthPerLevel = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("moveSpeed", moveSpeed);
        v("HealthOnLevel", HealthOnLevel);
        v("_healthGrowthPerLevel", _healthGrowthPerLevel);
    }

    // A fresh draw between the two speeds, both included.
    float MoveSpeed() const;
    // The health table of a layout; past the end of the table, the last one.
    const ::HealthOnLevel* HealthFor(int32_t numberOfLevel) const;
    // A drawn health grown for the played level (rounded to the nearest whole, at least the health itself).
    int64_t GrownHealth(int64_t health, int32_t passedLevel) const;
};
