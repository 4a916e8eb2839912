#include "game/flow/flow_types.h"

#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/core/type_registry.h"
#include "game/flow/collision_listener.h"
#include "game/flow/custom_button.h"
#include "game/flow/enviroment_controller.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/level_progress.h"
#include "game/flow/loading_cs.h"
#include "game/flow/upgradable.h"

void RegisterFlowTypes() {
    engine::TypeRegistry::RegisterComponent<EnviromentController>("EnviromentController");
    engine::TypeRegistry::RegisterComponent<LevelManager>("LevelManager");
    engine::TypeRegistry::RegisterComponent<CustomButton>("CustomButton");
    engine::TypeRegistry::RegisterComponent<LoadingCS>("LoadingCS");
    engine::TypeRegistry::RegisterComponent<LevelProgress>("LevelProgress");
    engine::TypeRegistry::RegisterComponent<LevelController>("LevelController");
    engine::TypeRegistry::RegisterComponent<CollisionListener>("CollisionListener");
    engine::RegisterRecordType<Upgradable>("Upgradable");

    using engine::ContentRules;
    // The layouts listed here are the levels' layouts: their number is the
    // number of entries every per-level list needs, and the advance draws from them.
    ContentRules::For("LevelController")
        .SetsLevelCount("levels")
        .PerLevel("spline")
        .PerLevel("levels")
        .Required("spline")
        .Required("levels")
        .TargetHas("levels", "Spline")
        // A layout without a finish line can only end in a loss.
        .TargetHas("levels", "FinishTrigger", true)
        .Required("player")
        .Required("meta")
        .Required("progress")
        .TargetHas("meta", "SplineFollower");
    ContentRules::For("LevelManager").Required("copterStats").Required("upgradables");
    ContentRules::For("LevelProgress").Required("fillImage").Required("leveltext");
    ContentRules::For("EnviromentController").Required("_water").Required("BUILDINGS");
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
