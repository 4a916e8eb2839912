#pragma once
// Upgradable: the tuning record of one zone of the base: the price of opening
// it and its upgrade levels. Entry 0 of upgradeLevels is the upgrade the rest
// of the game reads (the offline bonus, the kill bonus, a level's pay). Levels
// bought are kept in the save store by the zone of the record's kind, which
// reads them back at its early set-up.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/record.h"

struct UpgradeLevel {
    std::string GateTitle;
    // Levels bought.
    int32_t Level = 0;
    int32_t UpgradeCost = 0;
    int32_t IncrementUpgradeCost = 0;
    int32_t LevelShow = 0;
    int32_t LevelAdd = 0;

    template <class V>
    void Fields(V& v) {
        v("GateTitle", GateTitle);
        v("Level", Level);
        v("UpgradeCost", UpgradeCost);
        v("IncrementUpgradeCost", IncrementUpgradeCost);
        v("LevelShow", LevelShow);
        v("LevelAdd", LevelAdd);
    }

    // UpgradeCost + Level x IncrementUpgradeCost, held at the 32-bit limits.
    int32_t NextPrice() const { return Sum(UpgradeCost, static_cast<int64_t>(Level) * IncrementUpgradeCost); }
    // LevelShow + LevelAdd x Level, held at the 32-bit limits.
    int32_t CurrentValue() const { return Sum(LevelShow, static_cast<int64_t>(LevelAdd) * Level); }

private:
    static int32_t Sum(int64_t a, int64_t b) {
        const int64_t s = a + b;
        return static_cast<int32_t>(s < INT32_MIN ? INT32_MIN : s > INT32_MAX ? INT32_MAX : s);
    }
};

class Upgradable : public engine::Record {
public:
    // The price of opening the zone.
    int32_t ZoneCost = 0;
    std::vector<UpgradeLevel> upgradeLevels;

    template <class V>
    void Fields(V& v) {
        v("ZoneCost", ZoneCost);
        v("upgradeLevels", upgradeLevels);
    }
};
