#pragma once
// HealthPanelPosition: a screen label that follows a world object.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/ui/text.h"

class HealthPanelPosition : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    // World offset from the target's position.
    engine::Vec3 offset{0, 0, 0};
    engine::Ref<engine::Text> levelText;

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("offset", offset);
    }

    void Start() override;
    void LateUpdate() override;
    void SetCount(int32_t count);
};
