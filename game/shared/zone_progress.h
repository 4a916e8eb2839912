#pragma once
// ZoneProgress: what the base keeps in the save store. For a zone kind T:
// T (bought), "Buy" + T, "Update_1" + T and "Update_2" + T (money paid so far),
// and "Level_1" + T and "Level_2" + T, the levels bought, so that upgrades
// outlive a restart of the program. The two copter upgrade steps are kept in
// the settings store beside the level counters.
#include <cstdint>
#include <string>

#include "game/shared/upgrade_zone_type.h"

class Upgradable;
class CopterStatsData;

struct ZoneProgress {
    static std::string BoughtKey(UpgradeZoneType t) { return ZoneTypeName(t); }
    static std::string BuyKey(UpgradeZoneType t) { return "Buy" + ZoneTypeName(t); }
    static std::string UpdateKey(UpgradeZoneType t, int upgrade) {
        return "Update_" + std::to_string(upgrade) + ZoneTypeName(t);
    }
    static std::string LevelKey(UpgradeZoneType t, int upgrade) {
        return "Level_" + std::to_string(upgrade) + ZoneTypeName(t);
    }

    // Settings keys of the copter upgrade steps.
    static constexpr const char* kDamageKey = "DamageIncrementer";
    static constexpr const char* kFireRateKey = "FireRateIncrementer";

    // Money paid towards a price, as stored under key (0 when absent). A value
    // below 0 or above the price can only come from a damaged store: it is
    // clamped into 0..price, written back and logged with the key.
    static int32_t ReadPaid(const std::string& key, int32_t price);

    // Upgrade i (1 or 2) of the record takes its stored level, if one is stored.
    // Negative stored levels are damage: they read as 0, with a warning.
    static void LoadLevels(UpgradeZoneType t, Upgradable& record);
    static void StoreLevel(UpgradeZoneType t, int upgrade, int32_t level);
    // The first-level reset: every kind's levels stored as 0.
    static void StoreZeroLevels();

    // Whether the save shows anything bought or paid for: a zone, a zone
    // upgrade or a copter step. Reads quietly; a damaged value counts as bought.
    static bool AnythingBought();

    static void LoadCopterStats(CopterStatsData& stats);
    static void StoreCopterStats(const CopterStatsData& stats);
};
