#include "engine/setup/engine_types.h"

#include "engine/animation/animation_types.h"
#include "engine/audio_source/audio_source_types.h"
#include "engine/content/content_rules.h"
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

    // Sizes that content drives and memory follows: particle pools, tween paths
    // (vibrato points a second), trail points (a frame's worth a second), road segments.
    ContentRules::For("ParticleSystem")
        .Range("maxParticles", 0, 10000)
        .Range("bursts.count", 0, 10000)
        .Range("rateOverTime", 0, 10000)
        .Range("duration", 0, 3600)
        .Range("startLifetime", 0, 600);
    ContentRules::For("TweenAnimation").Range("vibrato", 0, 100).Range("duration", 0, 600).Range("loops", -1, 1000000);
    ContentRules::For("TrailRenderer").Range("time", 0, 60);
    ContentRules::For("TrackRoad").Range("segmentLength", 1, 1000);
}

}  // namespace engine
