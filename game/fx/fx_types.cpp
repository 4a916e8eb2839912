/*
 * Ties effect component classes to the string names under which the type registry knows them.
 */
#include "game/fx/fx_types.h"

#include "engine/core/type_registry.h"
#include "game/fx/animations_controller.h"
#include "game/fx/curve_shape_deformer.h"
#include "game/fx/effector_val.h"
#include "game/fx/object_scale_effector_deformer.h"
#include "game/fx/object_transform_effector_deformer.h"
#include "game/fx/simple_blend_shape.h"

void RegisterFxTypes() {
    using engine::TypeRegistry;
    // The string is independent of the class beside it: renaming the class leaves the registered
    // name alone, while changing the string changes what content has to write.
    TypeRegistry::RegisterComponent<AnimationsController>("AnimationsController");
    TypeRegistry::RegisterComponent<CurveShapeDeformer>("CurveShapeDeformer");
    TypeRegistry::RegisterComponent<SimpleBlendShape>("SimpleBlendShape");
    TypeRegistry::RegisterComponent<EffectorVal>("EffectorVal");
    TypeRegistry::RegisterComponent<ObjectScaleEffectorDeformer>("ObjectScaleEffectorDeformer");
    TypeRegistry::RegisterComponent<ObjectTransformEffectorDeformer>("ObjectTransformEffectorDeformer");
}
