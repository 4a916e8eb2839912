#pragma once
// UpgradeGate: a gate standing in an upgrade zone, with the upgrade's title,
// its current value and the price still to pay.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/world_text.h"
#include "game/base/cost_upgrade_show.h"

class UpgradeGate : public engine::Component {
public:
    engine::Ref<engine::WorldText> _titleText;
    engine::Ref<engine::WorldText> _showUpgradeText;
    // The shared material the gate's own renderer draws with, by name.
    std::string _gateMat;
    engine::Ref<CostUpgradeShow> _costUpgrade;

    template <class V>
    void Fields(V& v) {
        v("_titleText", _titleText);
        v("_showUpgradeText", _showUpgradeText);
        v("_gateMat", _gateMat);
        v("_costUpgrade", _costUpgrade);
    }

    void Awake() override;

    void SetTitleText(const std::string& needText);
    void SetUpgradeText(const std::string& needText);
    void SetCurrency(int32_t currency, int32_t needCurrency);
};
