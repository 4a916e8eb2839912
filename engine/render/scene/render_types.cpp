/*
 * Registers eight scene render component types with TypeRegistry in one call, each under a string
 * that matches its class name.
 */
#include "engine/render/scene/render_types.h"

#include "engine/render/scene/camera.h"
#include "engine/render/scene/camera_brain.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/render/scene/track_road.h"
#include "engine/render/scene/trail_renderer.h"
#include "engine/render/scene/virtual_camera.h"

namespace engine {

// The string is separate from the C++ type, so renaming a class leaves its registered name as it
// was until the literal here is changed too.
void RegisterRenderTypes() {
    TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
    TypeRegistry::RegisterComponent<SpriteRenderer>("SpriteRenderer");
    TypeRegistry::RegisterComponent<ParticleSystem>("ParticleSystem");
    TypeRegistry::RegisterComponent<TrailRenderer>("TrailRenderer");
    TypeRegistry::RegisterComponent<Camera>("Camera");
    TypeRegistry::RegisterComponent<VirtualCamera>("VirtualCamera");
    TypeRegistry::RegisterComponent<CameraBrain>("CameraBrain");
    TypeRegistry::RegisterComponent<TrackRoad>("TrackRoad");
}

}  // namespace engine
