/*
 * Forces pinned upgrade values onto the loaded level: each goes both into the live objects and
 * through ZoneProgress, and the upgrade buttons are refreshed last. Without any pin or a
 * LevelManager nothing changes. The bot calls this for each new game scene, before it starts the
 * run.
 */
#include "app/upgrade_pins.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/flow/level_manager.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/upgradable.h"
#include "game/shared/upgrade_zone_type.h"
#include "game/shared/zone_progress.h"
#include "game/ui/ui_instance.h"
#include "game/ui/upgradable_ui.h"

namespace {

// A negative level leaves the zone alone while 0 is held like any other level, unlike damage and
// fire rate below, which count only above 0. The loop goes on past the first match, so several
// upgradables of one name all get the level.
void HoldZone(LevelManager& manager, UpgradeZoneType type, int32_t level) {
    if (level < 0) return;
    const std::string name = ZoneTypeName(type);
    for (const engine::Ref<Upgradable>& u : manager.upgradables) {
        if (!u || u->Name() != name || u->upgradeLevels.empty()) continue;
        u->upgradeLevels[0].Level = level;
        ZoneProgress::StoreLevel(type, 1, level);
    }
}

}  // namespace

void ApplyUpgradePins(const UpgradePins& pins) {
    if (!pins.Any()) return;
    LevelManager* manager = engine::FindObjectOfType<LevelManager>();
    if (!manager) return;
    if (CopterStatsData* stats = manager->copterStats.Get()) {
        if (pins.damage > 0) stats->DamageIncrementer = pins.damage;
        if (pins.fireRate > 0) stats->FireRateIncrementer = pins.fireRate;
        ZoneProgress::StoreCopterStats(*stats);
    }
    HoldZone(*manager, UpgradeZoneType::WinBonus, pins.winBonus);
    HoldZone(*manager, UpgradeZoneType::EnemyKillBonus, pins.killBonus);
    // The buttons show the held step and its price, as the shop would after buying it.
    if (UIInstance* wallet = UIInstance::instance.Get())
        for (const engine::Ref<UpgradableUI>& b : wallet->_upgradeButtons)
            if (b) {
                b->UpdateCost();
                b->UpdateUpgradeVisual();
            }
}
