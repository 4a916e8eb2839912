#pragma once
// Offline: at every set-up of the game scene, pays for the time since the
// player last left a level (or since the last check), once the offline-bonus
// zone has been upgraded: v for each whole hour away, half of v for more than
// half an hour, never more than 8 x v.
#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/flow/stored_time.h"
#include "game/shared/upgradable.h"

class Offline : public engine::Component {
public:
    std::optional<StoredTime::Moment> leaveDateTime;
    int32_t offlineBonus = 0;
    engine::Ref<Upgradable> upgradable;

    template <class V>
    void Fields(V& v) {
        v("upgradable", upgradable);
    }

    void Start() override;

    // The bonus for the whole time away at an offline-bonus value (per hour)
    // of hourlyBonus; it never falls as the time away grows.
    static int32_t Bonus(std::chrono::seconds away, int32_t hourlyBonus);
};
