#include "game/track/track_types.h"

#include "engine/content/content_rules.h"
#include "engine/core/type_registry.h"
#include "game/track/gate_pair.h"
#include "game/track/gates_base.h"

void RegisterTrackTypes() {
    engine::TypeRegistry::RegisterComponent<Collectible::GatesBase>("GatesBase");
    engine::TypeRegistry::RegisterComponent<GatePair>("GatePair");

    // A gate without its volume's relay never collects; without its labels and
    // icon it shows nothing.
    engine::ContentRules::For("GatesBase")
        .Required("_listener")
        .Required("showImage")
        .Required("_bonusText")
        .Required("_descriptionText")
        .Required("modelToChange");
}
