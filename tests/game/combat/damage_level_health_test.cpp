/*
 * Runs healths through HealthForDamageLevel: level 4 still multiplies by 1 and later levels add
 * one apiece, so 13 gives 100 x 10.
 */
#include "game/combat/damage_level_health.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(DamageLevelHealth, GrowsWithTheStepsPastTheThirdAndHoldsAtTheLimits) {
    // The limits are held in 64 bits: kTop / 2 + 1 doubled is 2147483648, one past kTop, and must
    // come back as kTop.
    constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
    constexpr int64_t kBottom = std::numeric_limits<int32_t>::min();
    struct Case {
        int64_t health;
        int32_t damageLevel;
        int64_t expected;
    } cases[] = {
        {100, 0, 100},   {100, 1, 100},   {100, 3, 100},           {100, 4, 100}, {100, 5, 200},
        {100, 13, 1000}, {kTop, 5, kTop}, {kTop / 2 + 1, 5, kTop}, {-7, 6, -21},  {kBottom, 5, kBottom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HealthForDamageLevel(c.health, c.damageLevel), c.expected)
            << "health " << c.health << ", damage level " << c.damageLevel;
}
