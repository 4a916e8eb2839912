#pragma once
// Detector: marks the player's collider that gates look for; it tells them
// which squad gets the effect.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class CopterStacking;

class Detector : public engine::Component {
public:
    engine::Ref<CopterStacking> copterStacking;

    template <class V>
    void Fields(V& v) {
        v("copterStacking", copterStacking);
    }
};
