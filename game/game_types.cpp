/*
 * Gathers the per-folder registration functions behind one call; the level and effect ones also
 * add their content rules, so this call sets up those checks as well as the type names.
 */
#include "game/game_types.h"

#include "game/analytics/analytics_types.h"
#include "game/base/base_types.h"
#include "game/combat/combat_types.h"
#include "game/flow/flow_types.h"
#include "game/fx/fx_types.h"
#include "game/level/level_types.h"
#include "game/squad/squad_types.h"
#include "game/track/track_types.h"
#include "game/ui/ui_types.h"

void RegisterGameTypes() {
    RegisterFlowTypes();
    RegisterLevelTypes();
    RegisterAnalyticsTypes();
    RegisterSquadTypes();
    RegisterTrackTypes();
    RegisterUiGameTypes();
    RegisterCombatTypes();
    RegisterBaseTypes();
    RegisterFxTypes();
}
