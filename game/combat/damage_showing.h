#pragma once
// DamageShowing: a pool of screen labels that show a rising, fading damage
// number where a hit landed. The labels are reused in turn, the oldest first.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/text.h"

class DamageShowing : public engine::Component {
public:
    std::vector<engine::Ref<engine::Text>> damageLabels;
    // The label the next number uses.
    int32_t k = 0;

    template <class V>
    void Fields(V& v) {
        v("damageLabels", damageLabels);
        v("k", k);
    }

    // position is a world point; the number shows one unit above it.
    void ShowDamage(engine::Vec3 position, int32_t damage);
};
