#pragma once
// UpgradeZoneType: the kinds of zone in the base. The names are the stored
// format: every saved key of a zone is built from its kind's name.
#include <string>

#include "engine/core/fields.h"

enum class UpgradeZoneType {
    OfflineBonus = 0,
    EnemyKillBonus = 1,
    WinBonus = 2,
    FreemoneyZone_1 = 3,
    FreemoneyZone_2 = 4
};
COPTERS_ENUM(UpgradeZoneType, "OfflineBonus", "EnemyKillBonus", "WinBonus", "FreemoneyZone_1", "FreemoneyZone_2");

inline constexpr int kUpgradeZoneTypeCount = 5;

inline std::string ZoneTypeName(UpgradeZoneType type) {
    return std::string(engine::EnumNames<UpgradeZoneType>::Names().at(static_cast<size_t>(type)));
}

inline bool IsFreeMoneyZone(UpgradeZoneType type) {
    return type == UpgradeZoneType::FreemoneyZone_1 || type == UpgradeZoneType::FreemoneyZone_2;
}
