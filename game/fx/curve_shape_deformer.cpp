/*
 * Offsets a mesh's vertices along one axis by a curve sampled at their height. Start keeps the
 * original vertices and measures their height range; Deform, run then and on each fixed step
 * unless static, rebuilds every position from those originals, so offsets never pile up.
 */
#include "game/fx/curve_shape_deformer.h"

#include <algorithm>

#include "engine/core/game_object.h"

#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"

using namespace engine;

void CurveShapeDeformer::Start() {
    if (Refinecurve.length() == 0) Refinecurve = Curve({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.5f)});
    renderer_ = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    Mesh* mesh = renderer_ ? renderer_->mesh() : nullptr;
    if (!mesh) return;
    undeformed_ = mesh->vertices();
    displaced_ = undeformed_;
    for (const Vec3& v : undeformed_) {
        // Both bounds begin at 0, so a mesh spanning heights 2 to 5 is measured as 0 to 5, and its
        // lowest vertex samples the curve at 0.4.
        smallestY = std::min(smallestY, v.y);
        largestY = std::max(largestY, v.y);
    }
    Deform();
}

void CurveShapeDeformer::FixedUpdate() {
    if (!isStatic) Deform();
}

Mesh* CurveShapeDeformer::OwnMesh() const {
    Mesh* mesh = renderer_ ? renderer_->mesh() : nullptr;
    // A mesh with another vertex count no longer matches the stored positions, so Deform skips it.
    return mesh && static_cast<size_t>(mesh->vertexCount()) == undeformed_.size() ? mesh : nullptr;
}

void CurveShapeDeformer::Deform() {
    Mesh* mesh = OwnMesh();
    if (!mesh || undeformed_.empty()) return;
    // A mesh flat at height 0 has no height to measure: it all sits at the curve's start.
    const float range = largestY - smallestY;
    // Keeps the index within the three vector components even if the stored axis value is outside
    // the enum.
    const int axis = std::clamp(static_cast<int>(DeformAxis), 0, 2);
    for (size_t i = 0; i < undeformed_.size(); ++i) {
        const Vec3& u = undeformed_[i];
        const float h = range > 0.0f ? (u.y - smallestY) / range : 0.0f;
        Vec3 d = u;
        d[axis] += Refinecurve.Evaluate(h) * Multiplier;
        displaced_[i] = d;
    }
    mesh->AssignVertices(displaced_);
    if (RecalculateNormals) mesh->RecalculateNormals();
}
