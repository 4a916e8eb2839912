/*
 * Loads the whole game for a few saved level numbers and checks what the level start joined
 * together: one copy of the chosen layout, the player under that layout's follower, the base on
 * the same spline and the progress bar reading the same follower. The extra build step and the
 * stored settings must be in place before LoadGame, and one frame runs before anything is checked.
 */
#include "game/level/level_controller.h"

#include <gtest/gtest.h>

#include "engine/store/settings_store.h"
#include "game/squad/controller.h"
#include "game/squad/copter_stacking.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

TEST(LevelControllerTest, TheLayoutOfTheLevelGetsThePlayerTheBaseAndTheBar) {
    for (int layout : {0, 3, 9}) {
        GameFixture g;
        g.buildExtra = [](Scene& s, LevelController& lc) {
            // The player somewhere else, turned, before the layout is set up.
            GameObject* player = s.CreateGameObject("Player");
            // Position and turn are both away from zero, so the zero local position and identity
            // rotation checked later show that the player was really reset when it was hung on the
            // follower.
            player->transform()->SetPosition({5, 6, 7});
            player->transform()->SetLocalEulerAngles({0, 90, 0});
            s.CreateGameObject("BottomMover", player->transform());
            lc.player = player->AddComponent<Controllers::Controller>();
            // The base's follower as the scene might leave it, part way along.
            lc.meta->GetComponent<SplineFollower>()->startPercent = 0.6f;
        };
        // The two stored numbers differ in each round: Level is 0, 3 and 9 while LevelPassed is 1,
        // 15 and 21. The layout expected below is the one numbered by Level.
        SettingsStore::SetInt("Level", layout);
        SettingsStore::SetInt("LevelPassed", layout == 0 ? 1 : layout + 12);
        g.LoadGame();
        g.world.Step();

        SplineFollower* follower = g.follower(layout);
        // One copy of the layout's template, switched on, at the template's own place.
        GameObject* copy = g.Find("Layout " + std::to_string(layout) + "(Clone)");
        ASSERT_NE(copy, nullptr) << "layout " << layout;
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(copy->transform()->position(), g.layouts[static_cast<size_t>(layout)]->transform()->position());
        EXPECT_EQ(follower->GetSpline(), copy->GetComponent<Spline>());
        for (int other = 0; other < GameFixture::kLayouts; ++other) {
            if (other == layout) continue;
            EXPECT_EQ(g.Find("Layout " + std::to_string(other) + "(Clone)"), nullptr);
        }

        // The lookup by path is itself the check of the parent: a player left at the scene's root
        // would not be found here.
        auto* player = g.Find("Tracks/Track " + std::to_string(layout) + "/Player");
        ASSERT_NE(player, nullptr) << "the player hangs on the layout's follower";
        EXPECT_EQ(player->transform()->localPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(player->transform()->localRotation(), Quat(1, 0, 0, 0));
        EXPECT_EQ(player->GetComponent<Controllers::Controller>()->PlayerSplines.Get(), follower);

        auto* base = g.Get<SplineFollower>("Base");
        EXPECT_EQ(base->GetSpline(), follower->GetSpline());
        EXPECT_EQ(base->GetOffset(), follower->GetOffset());
        EXPECT_EQ(base->GetDistance(), 0.0f) << "the base starts at the track's beginning";
        EXPECT_EQ(g.Get<LevelProgress>("UI/Progress")->currentSpline.Get(), follower);
    }
}

}  // namespace
