/*
 * Collects the body's mesh renderers once at start, then each frame measures their highest world
 * point and destroys the body and its joint when that point has sunk far enough.
 */
#include "game/combat/fallen_body.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/flow/scene_extension_methods.h"

using Game::Scripts::Tools::SceneExtensionMethods;

void FallenBody::Start() {
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>())
        renderers_.emplace_back(r);
}

bool FallenBody::TopOf(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, float& top) {
    bool any = false;
    for (const auto& ref : renderers) {
        engine::MeshRenderer* r = ref.Get();
        if (!r) continue;
        engine::Mesh* mesh = r->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const engine::Bounds& b = mesh->bounds();
        const engine::Mat4& m = r->transform()->localToWorldMatrix();
        // The world box's top from the local box: the centre's height plus each axis' reach upward.
        const engine::Vec3 half = b.Size() * 0.5f;
        const float centre = (m * engine::Vec4(b.Center(), 1.0f)).y;
        // A box with half size (1, 2, 1) rolled 90 degrees about z reaches up 1, not 2: its x axis
        // now points up.
        const float reach = std::fabs(m[0].y) * half.x + std::fabs(m[1].y) * half.y + std::fabs(m[2].y) * half.z;
        // The first mesh overwrites top, so the caller's starting value never counts.
        top = any ? std::max(top, centre + reach) : centre + reach;
        any = true;
    }
    return any;
}

void FallenBody::Update() {
    float top = 0.0f;
    // With nothing to measure the body stays. With ground at 0 it goes once top is below -0.5.
    if (!TopOf(renderers_, top) || top >= groundHeight - kMargin) return;
    if (joint) SceneExtensionMethods::Destroy(joint);
    SceneExtensionMethods::Destroy(engine::Ref<engine::GameObject>(gameObject()));
}
