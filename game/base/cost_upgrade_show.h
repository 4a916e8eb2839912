#pragma once
// CostUpgradeShow: the price still to pay on a gate of the base, and a bar of
// what is paid so far when the sign has one.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/world_text.h"

class CostUpgradeShow : public engine::Component {
public:
    engine::Ref<engine::WorldText> _showText;
    // Optional: the bar's fill, scaled along its x from the left end of a bar of _paidWidth.
    engine::Ref<engine::Transform> _paidFill;
    float _paidWidth = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("_showText", _showText);
        v("_paidFill", _paidFill);
        v("_paidWidth", _paidWidth);
    }

    void ShowCost(int32_t cost, int32_t needCost) {
        if (_showText) _showText->SetText(std::to_string(static_cast<int64_t>(needCost) - cost));
        if (_paidFill) {
            const float share = PaidShare(cost, needCost);
            _paidFill->SetLocalScale({share, 1.0f, 1.0f});
            engine::Vec3 p = _paidFill->localPosition();
            p.x = -0.5f * _paidWidth * (1.0f - share);
            _paidFill->SetLocalPosition(p);
        }
    }

    // The paid share of a price, 0 to 1; a price of 0 or less counts as paid.
    static float PaidShare(int32_t paid, int32_t price) {
        if (price <= 0) return 1.0f;
        return std::clamp(static_cast<float>(paid) / static_cast<float>(price), 0.0f, 1.0f);
    }
};
