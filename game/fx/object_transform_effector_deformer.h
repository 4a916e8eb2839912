#pragma once
// ObjectTransformEffectorDeformer: moves the direct children of its object by
// their distance from an effector (an object carrying EffectorVal); children
// out of reach return to where they started.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "game/fx/effector_reach.h"
#include "game/fx/effector_val.h"

class ObjectTransformEffectorDeformer : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    float TranslateX = 0.0f;
    float TranslateY = 1.0f;
    float TranslateZ = 0.0f;
    engine::Ref<engine::GameObject> Effector;

    template <class V>
    void Fields(V& v) {
        v("TranslateX", TranslateX);
        v("TranslateY", TranslateY);
        v("TranslateZ", TranslateZ);
        v("Effector", Effector);
    }

    void Start() override;
    void FixedUpdate() override;

private:
    struct Child {
        engine::Ref<engine::Transform> transform;
        engine::Vec3 startPosition{0.0f};  // world
        engine::Vec3 target{0.0f};
    };
    engine::Ref<EffectorVal> effectorVal_;
    fx::EffectorSettings settings_;
    std::vector<Child> children_;  // recorded once, at the start
};
