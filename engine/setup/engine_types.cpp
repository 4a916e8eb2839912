/*
 * Calls each engine module's own registration function in turn, so one call covers them all; the
 * last one adds the material catalog, which is a content record rather than a component.
 */
#include "engine/setup/engine_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio_source/audio_source_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/scene/render_types.h"
#include "engine/setup/material_catalog.h"
#include "engine/spline/spline_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterTweenTypes();
    RegisterSplineTypes();
    RegisterAnimationTypes();
    RegisterAudioSourceTypes();
    RegisterPhysicsTypes();
    RegisterMaterialCatalogType();
}

}  // namespace engine
