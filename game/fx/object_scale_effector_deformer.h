#pragma once
// ObjectScaleEffectorDeformer: scales the direct children of its object by
// their distance from an effector (an object carrying EffectorVal); children
// out of reach grow back to the scale they started with.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "game/fx/effector_reach.h"
#include "game/fx/effector_val.h"

class ObjectScaleEffectorDeformer : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    float ScaleX = 0.0f;
    float ScaleY = 1.0f;
    float ScaleZ = 0.0f;
    engine::Ref<engine::GameObject> Effector;
    // Off: the scale is added to the start scale; on: it multiplies it.
    bool UseAsMultiplier = false;

    template <class V>
    void Fields(V& v) {
        v("ScaleX", ScaleX);
        v("ScaleY", ScaleY);
        v("ScaleZ", ScaleZ);
        v("Effector", Effector);
        v("UseAsMultiplier", UseAsMultiplier);
    }

    void Start() override;
    void FixedUpdate() override;

private:
    struct Child {
        engine::Ref<engine::Transform> transform;
        engine::Vec3 startPosition{0.0f};  // world
        engine::Vec3 startScale{1.0f};     // local
        engine::Vec3 target{1.0f};
    };
    engine::Ref<EffectorVal> effectorVal_;
    fx::EffectorSettings settings_;
    std::vector<Child> children_;  // recorded once, at the start
};
