/*
 * Keeps zone payments and upgrade levels in the save store, and the copter upgrade steps in the
 * settings store. Values are checked as they are read, so a damaged entry cannot bring in a
 * negative level or an overpaid price.
 */
#include "game/base/zone_progress.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "game/flow/upgradable.h"
#include "game/squad/copter_stats_data.h"

using engine::SaveStore;
using engine::SettingsStore;

// Limits the stored amount to 0 up to the price and writes a correction back: with a price of 10,
// a stored 12 becomes 10, which callers treat as paid in full. A negative price counts as 0.
int32_t ZoneProgress::ReadPaid(const std::string& key, int32_t price) {
    const int32_t stored = SaveStore::GetInt(key, 0);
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
    for (int i = 1; i <= 2 && static_cast<size_t>(i) <= record.upgradeLevels.size(); ++i) {
        const std::string key = LevelKey(t, i);
        // Without a saved level the record keeps the one it came with.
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

// Covers both numbers for every zone kind, whether or not a record has two upgrades. Records
// already loaded keep their levels.
void ZoneProgress::StoreZeroLevels() {
    for (int k = 0; k < kUpgradeZoneTypeCount; ++k)
        for (int i = 1; i <= 2; ++i) StoreLevel(static_cast<UpgradeZoneType>(k), i, 0);
}

namespace {
// Here step is both the fallback and the result. A value below 1 is refused but, unlike a bad
// level, stays in the store.
void LoadStep(const char* key, int32_t& step) {
    if (!SettingsStore::HasKey(key)) return;
    const int32_t stored = SettingsStore::GetInt(key, step);
    if (stored < 1) {
        engine::Log::Warning(std::string("Settings store: \"") + key + "\" holds " + std::to_string(stored) +
                             ", not an upgrade step; keeping " + std::to_string(step));
        return;
    }
    step = stored;
}
}  // namespace

void ZoneProgress::LoadCopterStats(CopterStatsData& stats) {
    LoadStep(kDamageKey, stats.DamageIncrementer);
    LoadStep(kFireRateKey, stats.FireRateIncrementer);
}

void ZoneProgress::StoreCopterStats(const CopterStatsData& stats) {
    SettingsStore::SetInt(kDamageKey, stats.DamageIncrementer);
    SettingsStore::SetInt(kFireRateKey, stats.FireRateIncrementer);
}
