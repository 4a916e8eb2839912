#include "game/flow/flow_types.h"

#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/core/type_registry.h"
#include "game/flow/collision_listener.h"
#include "game/flow/custom_button.h"
#include "game/flow/enviroment_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_progress.h"
#include "game/flow/loading_cs.h"
#include "game/shared/upgradable.h"

void RegisterFlowTypes() {
    engine::TypeRegistry::RegisterComponent<EnviromentController>("EnviromentController");
    engine::TypeRegistry::RegisterComponent<LevelManager>("LevelManager");
    engine::TypeRegistry::RegisterComponent<CustomButton>("CustomButton");
    engine::TypeRegistry::RegisterComponent<LoadingCS>("LoadingCS");
    engine::TypeRegistry::RegisterComponent<LevelProgress>("LevelProgress");
    engine::TypeRegistry::RegisterComponent<CollisionListener>("CollisionListener");
    engine::RegisterRecordType<Upgradable>("Upgradable");

    using engine::ContentRules;
    ContentRules::For("LevelManager").Required("copterStats").Required("upgradables");
    ContentRules::For("LevelProgress").Required("fillImage").Required("leveltext");
    // Level 1 always shows the plain start; a band past the 32-bit end never comes.
    ContentRules::For("EnviromentController")
        .Required("_water")
        .Required("BUILDINGS")
        .Range("_buildingBands._first", 2, 2147483647)
        .Range("_buildingBands._last", 2, 2147483647);
    // Prices and values are paid from and into a 32-bit wallet: none is negative,
    // and a billion stays clear of its end.
    ContentRules::For("Upgradable")
        .Range("upgradeLevels.Level", 0, 2147483647)
        .Range("ZoneCost", 0, 1000000000)
        .Range("upgradeLevels.UpgradeCost", 0, 1000000000)
        .Range("upgradeLevels.IncrementUpgradeCost", 0, 1000000000)
        .Range("upgradeLevels.LevelShow", 0, 1000000000)
        .Range("upgradeLevels.LevelAdd", 0, 1000000000);
}
