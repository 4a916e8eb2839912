#pragma once
// Ragdoll: the falling body an enemy leaves when it dies. A heavy "joint" body
// pinned to the head is pushed up and back, and the limbs hang from it.
#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"

class Ragdoll : public engine::Component {
public:
    // Strength of the push.
    float force = 0.0f;
    engine::Ref<engine::Rigidbody> head;
    // The scene's ground, which hides what sinks under it; none by default.
    float groundHeight = -std::numeric_limits<float>::infinity();

    template <class V>
    void Fields(V& v) {
        v("force", force);
        v("head", head);
        v("groundHeight", groundHeight);
    }

    // Seconds the fallen body stays in the world.
    static constexpr float kLifetime = 5.0f;

    void Die();
};
