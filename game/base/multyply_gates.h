#pragma once
// MultyplyGates: a gate in the base that doubles the carrier's load, once.
#include "engine/core/component.h"
#include "engine/physics/collider.h"

class MultyplyGates : public engine::Component {
public:
    // Set once the gate has doubled a load.
    bool entered = false;

    template <class V>
    void Fields(V& v) {
        v("entered", entered);
    }

    void OnTriggerEnter(engine::Collider& other) override;
};
