/*
 * Moves the base's progress between the two stores and the records the game reads. Zone payments
 * and levels go through the save store, the copter steps through the settings store. Loading
 * checks each number first: bad ones are logged and replaced or ignored, while a missing level or
 * step leaves the record's own value in place.
 */
#include "game/shared/zone_progress.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "game/shared/copter_stats_data.h"
#include "game/shared/copter_upgrade_steps.h"
#include "game/shared/upgradable.h"

using engine::SaveStore;
using engine::SettingsStore;

int32_t ZoneProgress::ReadPaid(const std::string& key, int32_t price) {
    const int32_t stored = SaveStore::GetInt(key, 0);
    // A negative price would put the upper bound below the lower one, which std::clamp doesn't
    // allow. With a price of 100, a stored 130 reads as 100; with a price of -5, anything reads as
    // 0.
    const int32_t top = std::max(price, 0);
    const int32_t paid = std::clamp(stored, 0, top);
    if (paid != stored) {
        engine::Log::Warning("Save store: \"" + key + "\" holds " + std::to_string(stored) +
                             ", outside the price range 0 to " + std::to_string(top) + "; reading it as " +
                             std::to_string(paid));
        SaveStore::SetInt(key, paid);
    }
    return paid;
}

void ZoneProgress::LoadLevels(UpgradeZoneType t, Upgradable& record) {
    // Upgrades are numbered from 1 in the keys but from 0 in the record, and a record with fewer
    // than two upgrades ends the loop early.
    for (int i = 1; i <= 2 && static_cast<size_t>(i) <= record.upgradeLevels.size(); ++i) {
        const std::string key = LevelKey(t, i);
        if (!SaveStore::HasKey(key)) continue;
        int32_t level = SaveStore::GetInt(key, 0);
        if (level < 0) {
            engine::Log::Warning("Save store: \"" + key + "\" holds " + std::to_string(level) +
                                 ", not a level; reading it as 0");
            level = 0;
            SaveStore::SetInt(key, 0);
        }
        record.upgradeLevels[static_cast<size_t>(i - 1)].Level = level;
    }
}

void ZoneProgress::StoreLevel(UpgradeZoneType t, int upgrade, int32_t level) {
    SaveStore::SetInt(LevelKey(t, upgrade), level);
}

// Writes zeros instead of removing keys, so a later LoadLevels finds them and overrides the levels
// in the record. Money paid and zones bought stay as they are.
void ZoneProgress::StoreZeroLevels() {
    for (int k = 0; k < kUpgradeZoneTypeCount; ++k)
        for (int i = 1; i <= 2; ++i) StoreLevel(static_cast<UpgradeZoneType>(k), i, 0);
}

bool ZoneProgress::AnythingBought() {
    for (int k = 0; k < kUpgradeZoneTypeCount; ++k) {
        const auto t = static_cast<UpgradeZoneType>(k);
        // Any integer but 0 (GetBool's reading) is a purchase or money paid.
        if (SaveStore::GetBool(BoughtKey(t)) || SaveStore::GetBool(BuyKey(t))) return true;
        for (int i = 1; i <= 2; ++i)
            if (SaveStore::GetBool(UpdateKey(t, i)) || SaveStore::GetBool(LevelKey(t, i))) return true;
    }
    // Copter steps start at 1, not 0, so a stored 1 means nothing was bought.
    for (const char* key : {kDamageKey, kFireRateKey})
        if (SettingsStore::HoldsInt(key) && SettingsStore::GetInt(key, 1) != 1) return true;
    return false;
}

namespace {
void LoadStep(const char* key, UpgradeType type, int32_t& step) {
    if (!SettingsStore::HasKey(key)) return;
    const int32_t stored = SettingsStore::GetInt(key, step);
    // Here the record keeps its step and the store isn't rewritten, unlike a step past the top,
    // which is corrected in both.
    if (stored < 1) {
        engine::Log::Warning(std::string("Settings store: \"") + key + "\" holds " + std::to_string(stored) +
                             ", not an upgrade step; keeping " + std::to_string(step));
        return;
    }
    // For damage, at ten a step, 214748365 is the first step priced at the 32-bit limit, so the
    // top is 214748366.
    const int32_t top = CopterUpgradeSteps::MaxStep(type);
    if (stored > top) {
        engine::Log::Warning(std::string("Settings store: \"") + key + "\" holds " + std::to_string(stored) +
                             ", past the last step the shop sells; reading it as " + std::to_string(top));
        step = top;
        SettingsStore::SetInt(key, top);
        return;
    }
    step = stored;
}
}  // namespace

void ZoneProgress::LoadCopterStats(CopterStatsData& stats) {
    LoadStep(kDamageKey, UpgradeType::Damage, stats.DamageIncrementer);
    LoadStep(kFireRateKey, UpgradeType::FireRate, stats.FireRateIncrementer);
}

void ZoneProgress::StoreCopterStats(const CopterStatsData& stats) {
    SettingsStore::SetInt(kDamageKey, stats.DamageIncrementer);
    SettingsStore::SetInt(kFireRateKey, stats.FireRateIncrementer);
}
