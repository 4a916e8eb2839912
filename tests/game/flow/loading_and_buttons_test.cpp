/*
 * Plays the loading scene and three button types inside a GameFixture and compares the outcome
 * with fixed expectations. The loading test steps frame by frame, notes when each new label text
 * appears, and then checks those times. The button test builds a fresh game for each type, clicks,
 * steps through a possible reload, and reads the build count, the level number and the reported
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

TEST(LoadingCSTest, DotsAtFifthsOfASecondThenTheGameScene) {
    GameFixture g;
    g.Launch();
    ASSERT_EQ(SceneManager::ActiveSceneIndex(), 0);
    struct Change {
        std::string text;
        float at;
    };
    std::vector<Change> changes;
    // The 2-second limit ends the loop if the scene never changes, so the checks below fail rather
    // than the test hanging.
    while (SceneManager::ActiveSceneIndex() == 0 && Time::time() < 2.0f) {
        g.world.Step();
        // The step may just have switched scenes, so the label is looked up only while scene 0 is
        // still active.
        if (SceneManager::ActiveSceneIndex() != 0) break;
        const std::string& text = g.Get<Text>("Canvas/Loading")->text;
        if (changes.empty() || changes.back().text != text) changes.push_back({text, Time::time()});
    }
    const float shown = Time::time();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].text, "LOADING.");
    EXPECT_EQ(changes[1].text, "LOADING..");
    EXPECT_EQ(changes[2].text, "LOADING...");
    const float frame = g.world.frameTime();
    EXPECT_LE(changes[0].at, frame + 1e-4f);
    // Changes are seen only at the end of a step, so a time may be off by one frame.
    EXPECT_NEAR(changes[1].at - changes[0].at, 0.2f, frame + 1e-4f);
    EXPECT_NEAR(changes[2].at - changes[0].at, 0.4f, frame + 1e-4f);
    // The game scene shows once loaded: not before the third step, soon after it.
    ASSERT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_GE(shown, 0.4f);
    EXPECT_LE(shown, 0.4f + 4 * frame);
    EXPECT_EQ(g.loadingBuilds, 1);
    EXPECT_EQ(g.gameBuilds, 1);
}

TEST(CustomButtonTest, EachTypeDoesItsOwnThing) {
    struct Case {
        TypeOfButton type;
        int builds;       // game scene builds after the click
        int passedAfter;  // the level number then
        const char* end;  // the result reported, or nothing
    };
    const Case cases[] = {
        {TypeOfButton::Restart, 2, 4, "lose"},
        {TypeOfButton::Next, 2, 5, "win"},
        {TypeOfButton::Start, 1, 4, nullptr},
    };
    for (const Case& c : cases) {
        GameFixture g;
        Button* clicked = nullptr;
        g.buildExtra = [&](Scene& s, LevelController&) {
            GameObject* go = s.CreateGameObject("Button");
            clicked = go->AddComponent<Button>();
            go->AddComponent<CustomButton>()->_type = c.type;
        };
        SettingsStore::SetInt("Level", 3);
        SettingsStore::SetInt("LevelPassed", 4);
        g.LoadGame();
        g.world.Step();
        // A reload runs the scene build again; with the hook still set it would add another button
        // and point clicked at it.
        g.buildExtra = nullptr;
        clicked->Click();
        g.StepThroughLoad();
        g.world.Step();
        // LoadGame accounts for the first build, so 2 means the click reloaded the scene and 1
        // means it did not.
        EXPECT_EQ(g.gameBuilds, c.builds);
        EXPECT_EQ(LevelManager::_passedLevel, c.passedAfter);
        const auto ends = GameFixture::Reported("level_end");
        if (c.end) {
            ASSERT_EQ(ends.size(), 1u);
            // The result is expected as the last parameter of the event.
            EXPECT_EQ(ends[0].params.back().second, AnalyticsValue(c.end));
        } else {
            EXPECT_TRUE(ends.empty());
        }
    }
}

}  // namespace
