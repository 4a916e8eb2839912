#pragma once
// What a gate hands the squad: the kind of effect and its amount.
#include <cstdint>

#include "engine/core/fields.h"

namespace Collectible {

enum class IncreaceType {
    ShootSpeed = 0,
    DoubleShot = 1,
    IncrementCopterCount = 2,
    IncrementCopterRank = 3,
    SpreadShot = 4
};
// How many kinds a gate can draw from.
inline constexpr int kIncreaceTypeCount = 5;

enum class GatesType { Good = 0, Bad = 1 };

struct Increasing {
    Collectible::IncreaceType IncreaceType = Collectible::IncreaceType::ShootSpeed;
    int32_t multiply = 0;

    template <class V>
    void Fields(V& v) {
        v("IncreaceType", IncreaceType);
        v("multiply", multiply);
    }
};

}  // namespace Collectible

COPTERS_ENUM(Collectible::IncreaceType, "ShootSpeed", "DoubleShot", "IncrementCopterCount", "IncrementCopterRank",
             "SpreadShot");
COPTERS_ENUM(Collectible::GatesType, "Good", "Bad");
