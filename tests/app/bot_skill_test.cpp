// The bot below full skill, and the bot that will not wait for ever: a few
// seconds of the first layout on the real content, stepped frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/bot.h"
#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/services/analytics_reporter.h"
#include "engine/ui/button.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// Where the bot's finger is on every frame of the first seconds of level 1.
std::vector<float> FingerPath(double skill, uint64_t seed, int frames) {
    copters_test::ContentWorld cw;
    EXPECT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    Random::InitState(7);
    Bot bot(cw.input, skill, seed);
    cw.w.engine().LoadScene(0);
    std::vector<float> path;
    for (int frame = 0; frame < frames; ++frame) {
        bot.BeforeFrame();
        cw.w.Step();
        bot.AfterFrame();
        path.push_back(bot.pointer().x);
    }
    return path;
}

TEST(BotSkillTest, SkillZeroSteersAtRandomTheSameWayForTheSameSeed) {
    constexpr int kFrames = 60 * 8;
    const std::vector<float> random = FingerPath(0.0, 3, kFrames);
    EXPECT_EQ(FingerPath(0.0, 3, kFrames), random) << "the same seed steers the same way";
    EXPECT_NE(FingerPath(0.0, 4, kFrames), random) << "another seed, another walk";
    EXPECT_NE(FingerPath(1.0, 3, kFrames), random) << "skill 1 chooses its lanes";
    // A walk across the track, not a finger that stays put.
    const auto [lo, hi] = std::minmax_element(random.begin(), random.end());
    EXPECT_GT(*hi - *lo, 0.25f * static_cast<float>(Screen::width()));
}

TEST(BotSkillTest, ALosePanelThatNeverTakesATapIsGivenUpWithALineAndRestarted) {
    copters_test::ContentWorld cw;
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    Random::InitState(7);
    Bot bot(cw.input);
    cw.w.engine().LoadScene(0);
    ASSERT_TRUE(cw.w.StepUntil([] { return UIInstance::instance.Get() != nullptr; }, 600));
    const ObjectId firstScene = UIInstance::instance->Id();
    // Into the run, then a lose screen whose button can never be pressed.
    for (int frame = 0; frame < 120; ++frame) {
        bot.BeforeFrame();
        cw.w.Step();
        ASSERT_FALSE(bot.AfterFrame());
    }
    UIInstance::instance->Lose(0.0f);
    cw.w.Step();
    ASSERT_TRUE(UIInstance::instance->loosePanel->activeInHierarchy());
    for (Button* b : UIInstance::instance->loosePanel->GetComponentsInChildren<Button>(true)) b->interactable = false;

    std::optional<std::string> line;
    int frames = 0;
    for (; frames < 60 * 30 && !line; ++frames) {
        bot.BeforeFrame();
        cw.w.Step();
        line = bot.AfterFrame();
    }
    ASSERT_TRUE(line) << "the bot gives up within its limit";
    EXPECT_GT(frames, static_cast<int>(60 * Bot::kScreenLimit)) << "after waiting its limit, not at once";
    EXPECT_EQ(line->rfind("level 1 (layout 0): lost: gave up: the lose panel's button could not be tapped", 0), 0u)
        << *line;
    std::optional<LevelRecord> record = bot.TakeRecord();
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->won);
    EXPECT_NE(record->why.find("could not be tapped"), std::string::npos) << record->why;

    // R: the level is reported lost and starts again.
    ASSERT_TRUE(cw.w.StepUntil(
        [&] { return UIInstance::instance.Get() != nullptr && UIInstance::instance->Id() != firstScene; }, 120));
    EXPECT_EQ(LevelManager::_passedLevel, 1);
    std::string lastEnd;
    for (const AnalyticsEvent& e : AnalyticsReporter::Reported())
        if (e.event == "level_end") lastEnd = e.ToJsonLine();
    EXPECT_NE(lastEnd.find("\"result\":\"lose\""), std::string::npos) << lastEnd;
}

}  // namespace
