#pragma once
// SimpleBlendShape: blends its object's own mesh toward the shape of a target
// object's mesh, which has the same vertices in the same order, only moved.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"


class SimpleBlendShape : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    bool isStatic = false;                             // blend once at the start only
    engine::Ref<engine::GameObject> targetMeshObject;
    // 0 the own shape, 1 the target's, below 0 away from it, above 1 past it
    // (edited between -1 and 2).
    float Weight = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("isStatic", isStatic);
        v("targetMeshObject", targetMeshObject);
        v("Weight", Weight);
    }

    void Start() override;
    void Update() override;
    void Blend();

private:
    engine::Mesh* OwnMesh() const;

    engine::Ref<engine::MeshRenderer> renderer_;
    bool ready_ = false;
    std::vector<engine::Vec3> undeformedVertices_, undeformedNormals_;
    std::vector<engine::Vec3> targetVertices_, targetNormals_;
    std::vector<engine::Vec3> displacedVertices_, displacedNormals_;
};
