/*
 * Makes the base's components known to the engine by name and then states which of their fields
 * content must fill. Both parts work with plain strings: a type name here has to match the one
 * given at registration, and a field name the one the component lists in Fields, so renaming
 * either means changing it here too.
 */
#include "game/base/base_types.h"

#include "engine/content/content_rules.h"
#include "engine/core/type_registry.h"
#include "game/base/base_entry_button.h"
#include "game/base/cost_upgrade_show.h"
#include "game/base/fill_sweep.h"
#include "game/base/gate_visual_upgrade.h"
#include "game/base/hexagon.h"
#include "game/base/meta_controller.h"
#include "game/base/multyply_gates.h"
#include "game/base/offline.h"
#include "game/base/upgradable_player.h"
#include "game/base/upgrade_gate.h"
#include "game/base/upgrade_start_point.h"
#include "game/base/upgrade_zone.h"

void RegisterBaseTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<MetaController>("MetaController");
    TypeRegistry::RegisterComponent<UpgradeStartPoint>("UpgradeStartPoint");
    TypeRegistry::RegisterComponent<UpgradablePlayer>("UpgradablePlayer");
    TypeRegistry::RegisterComponent<MultyplyGates>("MultyplyGates");
    TypeRegistry::RegisterComponent<UpgradeZone>("UpgradeZone");
    TypeRegistry::RegisterComponent<Hexagon>("Hexagon");
    TypeRegistry::RegisterComponent<UpgradeGate>("UpgradeGate");
    TypeRegistry::RegisterComponent<CostUpgradeShow>("CostUpgradeShow");
    TypeRegistry::RegisterComponent<GateVisualUpgrade>("GateVisualUpgrade");
    TypeRegistry::RegisterComponent<Offline>("Offline");
    TypeRegistry::RegisterComponent<BaseEntryButton>("BaseEntryButton");
    TypeRegistry::RegisterComponent<FillSweep>("FillSweep");

    using engine::ContentRules;
    // A zone without its record has no price; one without a buy volume can never open.
    ContentRules::For("UpgradeZone").Required("_upgradableData").Required("_forOpenZoneCollision");
    ContentRules::For("Offline").Required("upgradable");
    // The landing point has no rule because MetaController finds it in the scene itself. Its
    // camera, col and psl are not demanded either; the first two are tested before use.
    ContentRules::For("MetaController").Required("copterStacking").Required("variableJoystick").Required("_visual");
}
