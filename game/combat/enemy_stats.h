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

class EnemyStats : public engine::Record {
public:
    // Lowest and highest speed.
    std::vector<float> moveSpeed;
    // One entry per layout number.
    std::vector<::HealthOnLevel> HealthOnLevel;

    template <class V>
    void Fields(V& v) {
        v("moveSpeed", moveSpeed);
        v("HealthOnLevel", HealthOnLevel);
    }

    // A fresh draw between the two speeds, both included.
    float MoveSpeed() const;
    // The health table of a layout; past the end of the table, the last one.
    const ::HealthOnLevel* HealthFor(int32_t numberOfLevel) const;
};
