#include "game/track/track_types.h"

#include "engine/core/type_registry.h"
#include "game/track/gate_pair.h"
#include "game/track/gates_base.h"

void RegisterTrackTypes() {
    engine::TypeRegistry::RegisterComponent<Collectible::GatesBase>("GatesBase");
    engine::TypeRegistry::RegisterComponent<GatePair>("GatePair");
}
