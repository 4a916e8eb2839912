#pragma once
// CostUpgradeShow: the price still to pay on a gate of the base.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/world_text.h"

class CostUpgradeShow : public engine::Component {
public:
    engine::Ref<engine::WorldText> _showText;

    template <class V>
    void Fields(V& v) {
        v("_showText", _showText);
    }

    void ShowCost(int32_t cost, int32_t needCost) {
        if (_showText) _showText->SetText(std::to_string(static_cast<int64_t>(needCost) - cost));
    }
};
