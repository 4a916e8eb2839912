#pragma once
// The running world's seedable random source. Integers exclude the upper end,
// floats include both ends. Portable: the same seed gives the same numbers everywhere.
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both included.
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    static Vec2 insideUnitCircle();
    static Vec3 insideUnitSphere();
    static Vec3 onUnitSphere();
    static uint32_t NextUInt();
};

}  // namespace engine
