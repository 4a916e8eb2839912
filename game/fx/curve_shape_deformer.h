#pragma once
// CurveShapeDeformer: bends its object's own mesh by a curve over the mesh's
// height, pushing each vertex along one axis by the curve at its height.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"


class CurveShapeDeformer : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

    Axis DeformAxis = Axis::Y;
    engine::Curve Refinecurve;  // keys (0, 0) and (1, 0.5) unless content gives some
    float Multiplier = 1.0f;
    bool RecalculateNormals = false;
    bool isStatic = false;  // bend once at the start only

    template <class V>
    void Fields(V& v) {
        v("DeformAxis", DeformAxis);
        v("Refinecurve", Refinecurve);
        v("Multiplier", Multiplier);
        v("RecalculateNormals", RecalculateNormals);
        v("isStatic", isStatic);
    }

    void Start() override;
    void FixedUpdate() override;
    void Deform();

    // The height range measured at the start; it always contains 0.
    float smallestY = 0.0f;
    float largestY = 0.0f;

private:
    // The renderer's own mesh instance, or null when it has none of the measured size.
    engine::Mesh* OwnMesh() const;

    engine::Ref<engine::MeshRenderer> renderer_;
    std::vector<engine::Vec3> undeformed_;
    std::vector<engine::Vec3> displaced_;
};

COPTERS_ENUM(CurveShapeDeformer::Axis, "X", "Y", "Z");
