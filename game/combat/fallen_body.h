#pragma once
// FallenBody: a dead enemy's ragdoll while it falls. Its layer meets nothing,
// so it falls through the road and the ground beneath. The ground hides all
// that is under it, and the body only ever falls further, so once its whole
// mesh is under the ground nobody can see it again: it goes then, with the
// heavy body pinned to its head, instead of falling out its remaining seconds.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/scene/mesh_renderer.h"

class FallenBody : public engine::Component {
public:
    // The ground that hides what sinks under it.
    float groundHeight = 0.0f;
    // The heavy body pinned to the head; it goes with the rest.
    engine::Ref<engine::GameObject> joint;

    // Below the ground by more than this: depth precision cannot show it through.
    static constexpr float kMargin = 0.5f;

    void Start() override;
    void Update() override;

    // The highest point of the meshes' world boxes; false if nothing draws.
    static bool TopOf(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, float& top);

private:
    std::vector<engine::Ref<engine::MeshRenderer>> renderers_;
};
