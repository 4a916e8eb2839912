#pragma once
// UpgradableUI: a copter upgrade button. It shows its price and the step it
// buys, greys out while the wallet is short, and a purchase raises one of the
// shared incrementers that every copter reads.
#include <cstdint>
#include <vector>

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
    // The last step the button sells (0: no end). Past a certain step an upgrade
    // buys nothing (a copter fires no faster than its shortest period) or costs
    // the squad (enemies' health grows with damage steps past the third).
    int32_t _maxLevel = 0;
    // The most a step costs (0: no ceiling), so that late steps stay within a few
    // levels' income instead of growing past any wallet.
    int32_t _maxPrice = 0;
    // Prices by step in place of the rule: entry i is what step i + 1 costs
    // (the last entry for the steps past it); empty: the rule's prices.
    std::vector<int32_t> _prices;

    template <class V>
    void Fields(V& v) {
        v("_button", _button);
        v("_costText", _costText);
        v("_upgradeText", _upgradeText);
        v("_statsData", _statsData);
        v("_level", _level);
        v("_upgradeType", _upgradeType);
        v("_maxLevel", _maxLevel);
        v("_maxPrice", _maxPrice);
        v("_prices", _prices);
    }

    void Start() override;

    void UpdateCost();
    void UpdateUpgradeVisual();
    void CheckInteractable();
    void Upgrade();
    // Whether the button has sold its last step.
    bool SoldOut() const { return _maxLevel > 0 && _level >= _maxLevel; }
    // Shown in place of the price once the last step is sold.
    static constexpr const char* kSoldOutText = "MAX";

    // What the step `level` costs.
    static int32_t Price(UpgradeType type, int32_t level);
    // What this button charges for the step `level`: its own prices or the rule's, held at its ceiling.
    int32_t PriceOf(int32_t level) const;
    // The highest step the shop sells: the one bought at the first price that
    // takes a whole 32-bit wallet. A stored step past it never came from the shop.
    static int32_t MaxStep(UpgradeType type);
};
