#pragma once
// Ragdoll: the falling body an enemy leaves when it dies. A heavy "joint" body
// pinned to the head is pushed up and back, and the limbs hang from it.
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/scene/mesh_renderer.h"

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
    // Under the ground by more than this, depth precision cannot show it through.
    static constexpr float kHiddenDepth = 0.5f;

    void Die();

    // The highest point of the meshes' world boxes; false if none draws.
    static bool TopOf(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, float& top);

private:
    // The body's layer meets nothing: it falls through the road and the ground,
    // which hides all that is under it, and only ever falls further. Once the
    // whole of it is under, nobody can see it again: it goes then, with its
    // joint, instead of falling out the rest of its seconds unseen.
    static engine::Routine GoOnceUnderGround(engine::Ref<engine::GameObject> body,
                                             engine::Ref<engine::GameObject> joint,
                                             std::vector<engine::Ref<engine::MeshRenderer>> renderers, float ground);
};
