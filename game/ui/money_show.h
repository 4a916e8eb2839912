#pragma once
// MoneyShow: flies one money icon from a point in the world to the wallet's
// money display and pays the amount when it arrives.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

class MoneyShow : public engine::Component {
public:
    // The wallet's money display, where icons end.
    engine::Ref<engine::RectTransform> moveTarget;
    // One money icon with an image.
    engine::Ref<engine::RectTransform> moneyTemplate;

    template <class V>
    void Fields(V& v) {
        v("moveTarget", moveTarget);
        v("moneyTemplate", moneyTemplate);
    }

    void MoveToTarget(int32_t mon, engine::Vec3 pos);
};
