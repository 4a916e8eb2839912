/*
 * Checks how the bot picks a lane, from a table of hand-made situations and with no scene loaded.
 * Each row gives what lies ahead, where the copters sit in the squad and the present lane, and the
 * loop at the end asks Bot::ChooseLane for a lane under the same steering bounds. The answer
 * passes when it lies between the row's two limits.
 */
#include <gtest/gtest.h>

#include "app/bot.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Bounds of the game's steering.
constexpr float kLeft = -3, kRight = 3;

TEST(BotLaneTest, AimsAtTheNearestGoodGateAndAroundWhatWouldCostCopters) {
    struct Case {
        const char* what;
        // Five lists in this order: good gates, bad gates, obstacles, enemies, barrels. An entry
        // starts with its place across the track, then its distance ahead, negative once it is
        // behind.
        Bot::Ahead ahead;
        // A copter flies at lane plus offset: with offsets -1, 0 and 1, lane 1 brings the right
        // one to an enemy at 2.
        std::vector<float> copters;  // offsets from the squad's centre
        float current;
        // Equal limits demand that exact lane; a range is for dodges, where more than one lane
        // will do.
        float lo, hi;  // where the chosen lane must lie
    };
    // The obstacle rows keep copters 1.45 from its middle: 2 - 1.45 gives the limit 0.55, and for
    // a row of three around an obstacle at 0, the left copter needs 1.45 + 1 = 2.45.
    const Case cases[] = {
        {"the nearest good gate ahead", {{{2, 20, 1}, {-2, 40, 5}}, {}, {}, {}, {}}, {0}, 0, 2, 2},
        {"of a row of gates, the one worth most",
         {{{2, 20, 1}, {-2, 20.5f, 5}, {0, 40, 9}}, {}, {}, {}, {}},
         {0},
         0,
         -2,
         -2},
        {"a gate behind is ignored", {{{-2, -5, 1}, {2, 30, 1}}, {}, {}, {}, {}}, {0}, 0, 2, 2},
        {"an obstacle on the way to the gate", {{{2, 30, 1}}, {}, {{2, 8, 1}}, {}, {}}, {0}, 0, -3, 0.55f},
        {"a row of three keeps every copter off the obstacle",
         {{{0.5f, 30, 1}}, {}, {{0, 8, 1}}, {}, {}},
         {-1, 0, 1},
         0,
         2.45f,
         3},
        {"an obstacle far ahead does not matter yet", {{{2, 30, 1}}, {}, {{2, 25, 1}}, {}, {}}, {0}, 0, 2, 2},
        {"an obstacle behind does not matter", {{{2, 30, 1}}, {}, {{2, -3, 1}}, {}, {}}, {0}, 0, 2, 2},
        // A lone gate 4 wide and the detector 1 wide: touching out to 2.5 from its middle.
        {"a bad gate alone ahead", {{}, {{0, 10, 2.5f}}, {}, {}, {}}, {0}, 0, -3, -2.5f},
        {"a good gate just beside a bad one is taken from beyond the bad one's edge",
         {{{-2.25f, 12, 1}}, {{0, 10, 2.5f}}, {}, {}, {}},
         {0},
         0,
         -3,
         -2.5f},
        // A pair of gates 3 wide at -2.2 and 2.2: the bad one touches from just right of the middle.
        {"a pair's bad gate still overlaps the detector just after its row passed the centre",
         {{}, {{2.2f, -0.4f, 2.0f}}, {}, {{2, 10}}, {}},
         {0},
         -2.2f,
         -3,
         0},
        {"at a bad gate's row the squad does not cross it to reach the far side",
         {{{2.8f, 20, 1}}, {{0, 0.5f, 2.5f}}, {}, {}, {}},
         {0},
         -2.8f,
         -3,
         -2.5f},
        {"with the bad gate still far off, the squad crosses its lane in time",
         {{{2.8f, 20, 1}}, {{0, 10, 2.5f}}, {}, {}, {}},
         {0},
         -2.8f,
         2.5f,
         3},
        {"no gate: line up on a barrel", {{}, {}, {}, {}, {{-1.5f, 12}}}, {0}, 0, -1.5f, -1.5f},
        {"an enemy coming comes before a gate further on", {{{2, 20, 1}}, {}, {}, {{-2, 10}}, {}}, {0}, 0, -2, -2},
        {"a gate close ahead comes before an enemy further on", {{{2, 10, 1}}, {}, {}, {{-2, 12}}, {}}, {0}, 0, 2, 2},
        {"an enemy about to arrive comes before the gate", {{{2, 10, 1}}, {}, {}, {{-2, 4}}, {}}, {0}, 0, -2, -2},
        {"an enemy too close to shoot is dodged", {{}, {}, {}, {{0, 2}}, {}}, {0}, 0, -3, -1.8f},
        {"the copter nearest the enemy's lane takes it", {{}, {}, {}, {{2, 10}}, {}}, {-1, 0, 1}, 0, 1, 1},
        {"an enemy behind is not chased", {{{2, 20, 1}}, {}, {}, {{-2, -1}}, {}}, {0}, 0, 2, 2},
        {"nothing at all: stay", {}, {0}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const float lane = Bot::ChooseLane(c.ahead, c.copters, c.current, kLeft, kRight);
        // Expectations that don't stop the test, so one failing row still lets the later ones run.
        EXPECT_GE(lane, c.lo) << c.what;
        EXPECT_LE(lane, c.hi) << c.what;
    }
}

}  // namespace
