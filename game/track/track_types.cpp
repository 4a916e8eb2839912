#include "game/track/track_types.h"

#include "engine/content/content_rules.h"
#include "engine/core/type_registry.h"
#include "game/squad/stack_visual_ui.h"
#include "game/track/explodive_barrel.h"
#include "game/track/gate_pair.h"
#include "game/track/gates_base.h"
#include "game/track/money.h"
#include "game/track/obstacle_detector.h"
#include "game/track/obstacle_parent.h"

void RegisterTrackTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Collectible::GatesBase>("GatesBase");
    TypeRegistry::RegisterComponent<GatePair>("GatePair");
    TypeRegistry::RegisterComponent<ObstacleDetector>("ObstacleDetector");
    TypeRegistry::RegisterComponent<ObstacleParent>("ObstacleParent");
    TypeRegistry::RegisterComponent<ExplodiveBarrel>("ExplodiveBarrel");
    TypeRegistry::RegisterComponent<Money>("Money");

    using engine::ContentRules;
    // A gate without its volume's relay never collects; without its labels and
    // icon it shows nothing.
    ContentRules::For("GatesBase")
        .Required("_listener")
        .Required("showImage")
        .Required("_bonusText")
        .Required("_descriptionText")
        .Required("modelToChange")
        // A gate always changes something; a hundred steps or copters at once is no longer a choice.
        .Range("_fireRateMin", 1, 100)
        .Range("_fireRateMax", 1, 100)
        .Range("_copterCountMin", 1, 100)
        .Range("_copterCountMax", 1, 100);
    // One member is drawn from the group, so every entry must be there.
    ContentRules::For("ObstacleParent").Required("objs");
    ContentRules::For("Money").Required("_model");
}
