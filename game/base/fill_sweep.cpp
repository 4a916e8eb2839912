/*
 * Turns an angle kept in a material into a ring mesh. Start writes the opening angle and draws it;
 * from then on the material is the input: LateUpdate reads the angle back each frame, and Build
 * replaces the whole mesh once it has moved.
 */
#include "game/base/fill_sweep.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "game/flow/collision_listener.h"

namespace {
constexpr int kSegments = 48;
}

// An open angle of 270 gives 1 - 270 / 360 = 0.25, a quarter ring.
float FillSweep::FilledShare(float arc) { return 1.0f - std::clamp(arc, 0.0f, 360.0f) / 360.0f; }

void FillSweep::Start() {
    if (auto* r = GetComponent<engine::MeshRenderer>())
        if (engine::Material* m = r->material()) m->SetFloat(CollisionListener::kArcProperty, startArc);
    Build(startArc);
}

void FillSweep::LateUpdate() {
    auto* r = GetComponent<engine::MeshRenderer>();
    engine::Material* m = r ? r->material() : nullptr;
    if (!m) return;
    const float arc = std::clamp(m->GetFloat(CollisionListener::kArcProperty), 0.0f, 360.0f);
    // Measured against the angle last built, not last frame's, so a slow sweep still adds up to a
    // rebuild.
    if (std::fabs(arc - built_) > 0.01f) Build(arc);
}

void FillSweep::Build(float arc) {
    auto* r = GetComponent<engine::MeshRenderer>();
    engine::Mesh* mesh = r ? r->mesh() : nullptr;
    built_ = arc;
    if (!mesh) return;
    // The sweep closes clockwise from the top, so a full ring grows back from there.
    const float share = FilledShare(arc);
    // At least one, as the loop below divides by it; a share of 0.25 gives 12 segments and 26
    // vertices.
    const int segments = std::max(1, static_cast<int>(std::ceil(share * kSegments)));
    engine::MeshData data;
    const float total = share * 2.0f * 3.14159265f;
    for (int i = 0; i <= segments; ++i) {
        const float a = 1.5707963f - total * static_cast<float>(i) / static_cast<float>(segments);
        const engine::Vec3 dir{std::cos(a), std::sin(a), 0.0f};
        data.positions.push_back(dir * innerRadius);
        data.positions.push_back(dir * outerRadius);
    }
    data.normals.assign(data.positions.size(), engine::Vec3(0, 0, -1));
    data.colors.assign(data.positions.size(), engine::Vec4(1.0f));
    if (share > 0.0f)
        for (int i = 0; i < segments; ++i) {
            // Step i put its inner vertex at 2i and its outer at 2i + 1, so k to k + 3 are one
            // segment's corners.
            const auto k = static_cast<uint32_t>(2 * i);
            // Both windings, so the ring shows from either side.
            for (uint32_t idx : {k, k + 1, k + 3, k, k + 3, k + 2, k, k + 3, k + 1, k, k + 2, k + 3})
                data.indices.push_back(idx);
        }
    mesh->SetData(std::move(data));
}
