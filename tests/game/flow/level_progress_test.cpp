#include "game/flow/level_progress.h"

#include <gtest/gtest.h>

#include "engine/spline/spline.h"
#include "engine/testing/test_world.h"
#include "game/flow/level_manager.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;

namespace {

// A 40-unit track, a follower on it and a progress bar watching the follower.
struct ProgressScene {
    // Declared first and so destroyed last among the members; the raw pointers below point to
    // objects this world holds.
    TestWorld w;
    SplineFollower* follower = nullptr;
    LevelProgress* progress = nullptr;
    Image* fill = nullptr;
    std::vector<Text*> labels;

    ProgressScene(FollowDirection direction, float startPercent, int labelCount = 2) {
        GameObject* track = w.Create("Track");
        BuildTrack(*track, {{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
        follower = w.Create("Follower")->AddComponent<SplineFollower>();
        follower->Stop();  // the test moves it by hand
        follower->direction = direction;
        follower->SetSpline(track->GetComponent<Spline>());
        follower->SetPercent(static_cast<double>(startPercent));
        GameObject* bar = w.Create("Progress");
        fill = w.Create("Fill", bar->transform())->AddComponent<Image>();
        fill->fillAmount = 0.0f;
        for (int i = 0; i < labelCount; ++i)
            labels.push_back(w.Create("Label", bar->transform())->AddComponent<Text>());
        progress = bar->AddComponent<LevelProgress>();
        progress->fillImage = fill;
        for (Text* t : labels) progress->leveltext.push_back(t);
        progress->currentSpline = follower;
    }
};

TEST(LevelProgressTest, LabelsShowThisLevelAndTheNext) {
    ProgressScene p(FollowDirection::Forward, 0.1f, 3);
    // Must come after the scene is built, because its constructor resets this static.
    LevelManager::_passedLevel = 7;
    p.w.Step();
    EXPECT_EQ(p.labels[0]->text, "7");
    EXPECT_EQ(p.labels[1]->text, "8");
    EXPECT_EQ(p.labels[2]->text, "9");
}

// The third label is 2147483646 + 2, one more than a 32-bit int can hold, so the sum has to be
// made in a wider type.
TEST(LevelProgressTest, LabelsAfterTheLastLevelNumberReadOn) {
    ProgressScene p(FollowDirection::Forward, 0.1f, 3);
    LevelManager::_passedLevel = LevelManager::kMaxPassedLevel;
    p.w.Step();
    EXPECT_EQ(p.labels[0]->text, "2147483646");
    EXPECT_EQ(p.labels[1]->text, "2147483647");
    EXPECT_EQ(p.labels[2]->text, "2147483648");
}

TEST(LevelProgressTest, TheBarFillsInTheDirectionTheSquadTravels) {
    struct Case {
        FollowDirection direction;
        float start;              // distance along the track when the bar takes its start
        std::vector<float> at;    // distances later on
        std::vector<float> fill;  // the fill shown there
    };
    const Case cases[] = {
        // Toward the end of the track, as the game's tracks run: 0 at the start, 1 at the end.
        {FollowDirection::Forward, 4.0f, {4.0f, 22.0f, 31.0f, 40.0f}, {0.0f, 0.5f, 0.75f, 1.0f}},
        // Toward position 0.
        {FollowDirection::Backward, 36.0f, {36.0f, 18.0f, 9.0f, 0.0f}, {0.0f, 0.5f, 0.75f, 1.0f}},
    };
    for (const Case& c : cases) {
        ProgressScene p(c.direction, c.start / 40.0f);
        p.w.StepSeconds(1.0f);
        p.w.Step();
        for (size_t i = 0; i < c.at.size(); ++i) {
            p.follower->SetDistance(c.at[i]);
            p.w.Step();
            EXPECT_NEAR(p.fill->fillAmount, c.fill[i], 1e-4f) << "at " << c.at[i];
        }
    }
}

TEST(LevelProgressTest, TheStartIsWhereTheSquadIsAfterOneSecond) {
    ProgressScene p(FollowDirection::Forward, 0.0f);
    p.w.StepSeconds(0.5f);
    // A tap early in the first second: the squad is already on its way.
    p.follower->SetDistance(10.0f);
    // Still on the move a few frames before the second is up.
    p.w.StepSeconds(0.45f);
    p.follower->SetDistance(12.0f);
    p.w.StepSeconds(0.15f);
    p.w.Step();
    EXPECT_NEAR(p.fill->fillAmount, 0.0f, 1e-4f);
    p.follower->SetDistance(26.0f);
    p.w.Step();
    EXPECT_NEAR(p.fill->fillAmount, 0.5f, 1e-4f);
}

TEST(LevelProgressTest, ProgressAgainstTheDirectionShowsEmptyAndAStartAtTheEndShowsFull) {
    // The arguments are start, current place and end: (5 - 10) / 30 is below zero.
    EXPECT_LT(LevelProgress::Progress(10.0f, 5.0f, 40.0f), 0.0f);
    // No way is left to cover, so this case must give full and not divide zero by zero.
    EXPECT_EQ(LevelProgress::Progress(40.0f, 40.0f, 40.0f), 1.0f);
    ProgressScene p(FollowDirection::Forward, 0.5f);
    p.w.StepSeconds(1.1f);
    p.follower->SetDistance(10.0f);
    p.w.Step();
    EXPECT_EQ(p.fill->fillAmount, 0.0f) << "the image holds its fill to 0 to 1";
}

}  // namespace
