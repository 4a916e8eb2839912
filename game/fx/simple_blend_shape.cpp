/*
 * Copies the vertices and normals of both meshes at start, then writes a weighted mix of the
 * copies into the object's own mesh, once or on every update. Since each blend begins from the
 * copies and not from the last result, changes do not pile up. Blending stays off unless the start
 * found two meshes with equal vertex counts.
 */
#include "game/fx/simple_blend_shape.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"

using namespace engine;

void SimpleBlendShape::Start() {
    renderer_ = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    Mesh* own = renderer_ ? renderer_->mesh() : nullptr;
    auto* targetRenderer = targetMeshObject ? targetMeshObject->GetComponent<MeshRenderer>() : nullptr;
    Mesh* target = targetRenderer ? targetRenderer->drawnMesh() : nullptr;
    if (!own || !target) return;
    if (target->vertexCount() != own->vertexCount()) {
        // Blending by index between different meshes would read past the target's end.
        Log::Warning("SimpleBlendShape on '" + gameObject()->Name() + "': the target '" + targetMeshObject->Name() +
                     "' has " + std::to_string(target->vertexCount()) + " vertices and this mesh " +
                     std::to_string(own->vertexCount()) + "; give it the same mesh with the vertices moved");
        return;
    }
    undeformedVertices_ = own->vertices();
    undeformedNormals_ = own->normals();
    targetVertices_ = target->vertices();
    targetNormals_ = target->normals();
    displacedVertices_ = undeformedVertices_;
    displacedNormals_ = undeformedNormals_;
    // Must come before the static blend below, which would otherwise return without doing
    // anything.
    ready_ = true;
    if (isStatic) Blend();
}

void SimpleBlendShape::Update() {
    if (!isStatic) Blend();
}

// Gives null if the renderer is gone or its mesh no longer has as many vertices as the copies, so
// arrays of the wrong length are not assigned.
Mesh* SimpleBlendShape::OwnMesh() const {
    Mesh* mesh = renderer_ ? renderer_->mesh() : nullptr;
    return mesh && static_cast<size_t>(mesh->vertexCount()) == undeformedVertices_.size() ? mesh : nullptr;
}

void SimpleBlendShape::Blend() {
    Mesh* mesh = ready_ ? OwnMesh() : nullptr;
    if (!mesh) return;
    for (size_t i = 0; i < undeformedVertices_.size(); ++i) {
        const Vec3& u = undeformedVertices_[i];
        // Weight is not clamped: from 2 toward 4, a weight of 0.5 gives 3, 1.5 gives 5 and -1
        // gives 0.
        displacedVertices_[i] = u + (targetVertices_[i] - u) * Weight;
    }
    mesh->AssignVertices(displacedVertices_);
    // Normals only where both meshes have one per vertex; not renormalised.
    const size_t n = undeformedVertices_.size();
    if (undeformedNormals_.size() == n && targetNormals_.size() == n) {
        for (size_t i = 0; i < n; ++i)
            displacedNormals_[i] = targetNormals_[i] * Weight + undeformedNormals_[i] * (1.0f - Weight);
        mesh->AssignNormals(displacedNormals_);
    }
}
