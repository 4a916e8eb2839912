#pragma once
// Offline: at every set-up of the game scene, pays for the time since the
// player last left a level (or since the last check), once the offline-bonus
// zone has been upgraded: v per hour away from three hours on, v for one
// hour, half of v for more than half an hour, never more than 8 x v.
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/flow/stored_time.h"
#include "game/flow/upgradable.h"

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

    // The bonus for hoursPart and minutesPart of the time away (the whole days
    // dropped) at an offline-bonus value of v.
    static int32_t Bonus(int hoursPart, int minutesPart, int32_t v);
};
