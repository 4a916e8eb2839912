#pragma once
// CopterStatsData: the shared upgrade levels that every copter reads, bought
// with the upgrade buttons. Each purchase is also kept in the settings store,
// and the level manager reads it back at set-up, so upgrades outlive a restart.
#include <cstdint>

#include "engine/content/record.h"

class CopterStatsData : public engine::Record {
public:
    // Multiplies every copter's damage.
    int32_t DamageIncrementer = 1;
    // Each level takes _fireRatePerStep seconds off a copter's firing period.
    int32_t FireRateIncrementer = 1;
    // Seconds a fire-rate level takes off the period. Small steps early on
    // shorten a long period by too little to show in play.
    float _fireRatePerStep = kDefaultFireRatePerStep;
    static constexpr float kDefaultFireRatePerStep = 0.03f;

    template <class V>
    void Fields(V& v) {
        v("DamageIncrementer", DamageIncrementer);
        v("FireRateIncrementer", FireRateIncrementer);
        v("_fireRatePerStep", _fireRatePerStep);
    }
};
