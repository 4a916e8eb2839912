/*
 * Makes the flow components and the upgrade record known to the engine by name, then states what
 * their content must hold. The names in the rules are the same strings as in the registrations,
 * and the field names are those each type lists in Fields, so a rename has to be made in both
 * places.
 */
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
    // Upgradable is a data record, not a component on an object, so it goes through a different
    // call.
    engine::RegisterRecordType<Upgradable>("Upgradable");

    using engine::ContentRules;
    // One track follower and one layout for every layout index the advance can give.
    ContentRules::For("LevelController")
        .PerLevel("spline")
        .PerLevel("levels")
        .Required("spline")
        .Required("levels")
        .TargetHas("levels", "Spline")
        .Required("player")
        .Required("meta")
        .Required("progress")
        .TargetHas("meta", "SplineFollower");
    ContentRules::For("LevelManager").Required("copterStats").Required("upgradables");
    ContentRules::For("LevelProgress").Required("fillImage").Required("leveltext");
    // Both are required here, although Start also tests each for null before use.
    ContentRules::For("EnviromentController").Required("_water").Required("BUILDINGS");
    // The upper bound is the largest 32-bit signed integer, so in practice this rules out only
    // negative levels.
    ContentRules::For("Upgradable").Range("upgradeLevels.Level", 0, 2147483647);
}
