#pragma once
// The two copter upgrades the shop sells, step by step: what each step costs
// and the last step it can sell. The buttons show and charge these prices; the
// stored steps are checked against the last one when they are read back.
#include <cstdint>

#include "engine/core/fields.h"

enum class UpgradeType { Damage = 0, FireRate = 1 };
COPTERS_ENUM(UpgradeType, "Damage", "FireRate");

struct CopterUpgradeSteps {
    // What the step `level` costs.
    static int32_t Price(UpgradeType type, int32_t level);
    // The highest step the shop sells: the one bought at the first price that
    // takes a whole 32-bit wallet. A stored step past it never came from the shop.
    static int32_t MaxStep(UpgradeType type);
};
