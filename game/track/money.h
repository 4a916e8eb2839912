#pragma once
// Money: a spinning, bobbing coin that pays into the wallet once, when the
// squad's volume (or the carrier in the base) flies through it.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class Money : public engine::Component {
public:
    // The collect effect, a switched-off child; optional.
    engine::Ref<engine::GameObject> vfxCollection;
    // The visible coin, which spins and bobs.
    engine::Ref<engine::Transform> _model;
    int32_t moneyAdd = 1;

    template <class V>
    void Fields(V& v) {
        v("vfxCollection", vfxCollection);
        v("_model", _model);
        v("moneyAdd", moneyAdd);
    }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void Collect();
    void EnableVfx();

    // Whether a collider belongs to the carrier that walks the base.
    static bool IsCarrier(const engine::Collider& other);
};
