#pragma once
// UpgradableUI: a copter upgrade button. It shows its price and the step it
// buys, greys out while the wallet is short, and a purchase raises one of the
// shared incrementers that every copter reads.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/copter_upgrade_steps.h"

class UpgradableUI : public engine::Component {
public:
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _costText;
    engine::Ref<engine::Text> _upgradeText;
    engine::Ref<CopterStatsData> _statsData;
    // Raised after every refresh of the texts; the wallet rechecks every button on it.
    engine::Signal<> CheckInteractableAction;
    // A copy of the incrementer: the record is the truth.
    int32_t _level = 1;
    // The current price.
    int32_t _value = 0;
    UpgradeType _upgradeType = UpgradeType::Damage;

    template <class V>
    void Fields(V& v) {
        v("_button", _button);
        v("_costText", _costText);
        v("_upgradeText", _upgradeText);
        v("_statsData", _statsData);
        v("_level", _level);
        v("_upgradeType", _upgradeType);
    }

    void Start() override;

    void UpdateCost();
    void UpdateUpgradeVisual();
    void CheckInteractable();
    void Upgrade();

    // What the step `level` costs.
    static int32_t Price(UpgradeType type, int32_t level);
    // The highest step the shop sells: the one bought at the first price that
    // takes a whole 32-bit wallet. A stored step past it never came from the shop.
    static int32_t MaxStep(UpgradeType type);
};
