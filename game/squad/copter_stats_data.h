#pragma once
// CopterStatsData: the shared upgrade levels that every copter reads, bought
// with the upgrade buttons. In memory only: each program run starts from the
// authored values.
#include <cstdint>

#include "engine/content/record.h"

class CopterStatsData : public engine::Record {
public:
    // Multiplies every copter's damage.
    int32_t DamageIncrementer = 1;
    // Each level takes 0.03 s off a copter's firing period.
    int32_t FireRateIncrementer = 1;

    template <class V>
    void Fields(V& v) {
        v("DamageIncrementer", DamageIncrementer);
        v("FireRateIncrementer", FireRateIncrementer);
    }
};
