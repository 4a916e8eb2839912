#include "game/flow/flow_types.h"

#include "engine/core/type_registry.h"
#include "game/flow/enviroment_controller.h"
#include "game/flow/level_manager.h"

void RegisterFlowTypes() {
    engine::TypeRegistry::RegisterComponent<EnviromentController>("EnviromentController");
}
