#pragma once
// ExplodiveBarrel: a barrel on the track that the copters shoot like an enemy.
// Its health grows with the layout; once shot down it shakes, then explodes
// and kills the ordinary enemies around it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_layers.h"
#include "game/combat/attacker.h"

class ExplodiveBarrel : public Attacker {
public:
    // Reach of the explosion, world units.
    static constexpr float kRadius = 5.0f;

    // The explosion effect, a switched-off child; optional.
    engine::Ref<engine::GameObject> dieVFX;
    // The layers the explosion searches.
    engine::LayerMask _mask;

    template <class V>
    void Fields(V& v) {
        Attacker::Fields(v);
        v("dieVFX", dieVFX);
        v("_mask", _mask);
    }

    void Start() override;
    void Die() override;
    void Kill();
    void SlowDie();

    // The starting health of a barrel on this layout: [2, 2^(layout + 1)).
    static int32_t RollHealth(int32_t layout);
};
