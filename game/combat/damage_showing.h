#pragma once
// DamageShowing: a pool of screen labels that show a rising, fading damage
// number where a hit landed. The labels are reused in turn, the oldest first.
// A result panel opening clears them, so no number of the run hangs over it.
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

    void Start() override;
    // position is a world point; the number shows one unit above it.
    void ShowDamage(engine::Vec3 position, int32_t damage);
    // Every number off the screen at once, its rise and fade stopped.
    void HideAll();
};
