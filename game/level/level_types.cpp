#include "game/level/level_types.h"

#include "engine/content/content_rules.h"
#include "engine/core/type_registry.h"
#include "game/level/level_controller.h"

void RegisterLevelTypes() {
    engine::TypeRegistry::RegisterComponent<LevelController>("LevelController");

    using engine::ContentRules;
    // One track follower and one layout for every layout index the advance can give.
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
}
