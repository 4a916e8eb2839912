/*
 * Moves followers along spline tracks and checks where their objects end up. A follower holds a
 * distance on its track; while it plays, each frame changes that distance by speed and direction,
 * and the distance plus a sideways offset gives the world position and facing. Setters place the
 * object at once, while fields written directly take effect on a later frame. The tests also cover
 * track changes, both kinds of track end and copies made from templates.
 */
#include "engine/spline/spline_follower.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/spline/spline_types.h"
#include "engine/testing/test_world.h"
#include "tests/support/vec_near.h"

using namespace engine;

namespace {

// A 40-unit straight track along world +z, and a follower on it.
class FollowerTest : public ::testing::Test {
protected:
    // The spline types are registered before any component of theirs is added. The middle point is
    // not half way along, so percent has to follow length and not point number.
    void SetUp() override {
        RegisterSplineTypes();
        track = &BuildTrack(*w.Create("track"), {{0, 0, 0}, {0, 0, 15}, {0, 0, 40}});
        follower = w.Create("rider")->AddComponent<SplineFollower>();
        follower->SetSpline(track);
    }
    TestWorld w;
    Spline* track = nullptr;
    SplineFollower* follower = nullptr;
};

TEST_F(FollowerTest, TravelsSpeedTimesTimeAndFacesAlongTheTrack) {
    follower->followSpeed = 5;
    follower->Play();
    w.StepSeconds(2.0f);
    // 5 units a second for 2 seconds is 10 of the track's 40 units, or 0.25.
    EXPECT_NEAR(follower->GetDistance(), 10.0f, 1e-3f);
    EXPECT_NEAR(follower->GetPercent(), 0.25, 1e-4);
    EXPECT_TRUE(VecNear(follower->transform()->position(), {0, 0, 10}, 1e-3f));
    EXPECT_TRUE(VecNear(follower->transform()->forward(), {0, 0, 1}, 1e-3f));
    // A child riding on it is carried along (the squad hangs under its follower).
    GameObject* child = w.Create("child", follower->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    // Five more units take the follower to z = 15, and the child keeps its local step of 1 to the
    // side.
    w.StepSeconds(1.0f);
    EXPECT_TRUE(VecNear(child->transform()->position(), {1, 0, 15}, 1e-3f));
}

TEST_F(FollowerTest, AStoppedFollowerStillFollowsEveryChangeOfWhatPlacesIt) {
    // Stopped at 10 on the track; each change below must move it next frame.
    struct Case {
        const char* name;
        std::function<void()> change;
        Vec3 expected;
    };
    GameObject* holder = w.Create("holder");
    // The cases build on one another, so their order matters: each expected place includes the
    // changes before it. Moving the track gives x = 2, and the new points start at x = 2 within
    // it, which makes 4; the offset adds 1. The new track is 20 long, and the follower keeps its
    // fraction of 10 / 40, so it stands at z = 5.
    const Case cases[] = {
        {"its transform moved by other code is put back",
         [&] {
             follower->transform()->SetPosition({5, 5, 5});
         },
         {0, 0, 10}},
        {"the track's object moves",
         [&] {
             track->transform()->SetPosition({2, 0, 0});
         },
         {2, 0, 10}},
        {"the track's points change",
         [&] {
             track->SetPoints({{2, 0, 0}, {2, 0, 20}});
         },
         {4, 0, 5}},
        {"the offset changes without a setter",
         [&] {
             follower->offset = {1, 0};
         },
         {5, 0, 5}},
        {"it is hung under a moving parent",
         [&] {
             // From here on the parent moves and turns, yet the expected world place and facing
             // stay the same: the follower has to work out its local transform against the parent.
             follower->transform()->SetParent(holder->transform(), false);
             holder->transform()->SetPosition({0, 3, 0});
         },
         {5, 0, 5}},
        {"the parent turns",
         [&] {
             holder->transform()->SetEulerAngles({0, 90, 0});
         },
         {5, 0, 5}},
    };
    follower->Stop();
    follower->SetDistance(10);
    w.Step(2);
    ASSERT_TRUE(VecNear(follower->transform()->position(), {0, 0, 10}, 1e-3f));
    for (const Case& c : cases) {
        c.change();
        w.Step();
        EXPECT_TRUE(VecNear(follower->transform()->position(), c.expected, 1e-3f)) << c.name;
        EXPECT_TRUE(VecNear(follower->transform()->forward(), {0, 0, 1}, 1e-3f)) << c.name;
        // Further frames without a change show that the correction holds and does not add up or
        // swing back.
        w.Step(2);  // and stays there
        EXPECT_TRUE(VecNear(follower->transform()->position(), c.expected, 1e-3f)) << c.name;
    }
}

TEST_F(FollowerTest, RunningBackwardLowersTheDistanceAndFacesTheOtherWay) {
    follower->direction = FollowDirection::Backward;
    follower->followSpeed = 4;
    follower->SetDistance(30);
    follower->Play();
    w.StepSeconds(1.5f);
    // 30 - 4 * 1.5 = 24: the speed stays positive and the direction decides the sign.
    EXPECT_NEAR(follower->GetDistance(), 24.0f, 1e-3f);
    EXPECT_TRUE(VecNear(follower->transform()->forward(), {0, 0, -1}, 1e-3f));
}

TEST_F(FollowerTest, PercentAndDistanceAreTheSamePlace) {
    struct Case {
        double percent;
        float distance;
    };
    for (Case c : {Case{0.0, 0}, Case{0.25, 10}, Case{0.5, 20}, Case{1.0, 40}}) {
        follower->SetPercent(c.percent);
        EXPECT_NEAR(follower->GetDistance(), c.distance, 1e-3f);
        follower->SetDistance(c.distance);
        EXPECT_NEAR(follower->GetPercent(), c.percent, 1e-6);
        // Setting places the object at once, without waiting for a frame.
        EXPECT_TRUE(VecNear(follower->transform()->position(), {0, 0, c.distance}, 1e-3f));
    }
    // An open track clamps: 55 becomes its length of 40, and a percent below 0 becomes 0.
    follower->SetDistance(55);
    EXPECT_NEAR(follower->GetDistance(), 40.0f, 1e-4f);
    follower->SetPercent(-0.5);
    EXPECT_EQ(follower->GetPercent(), 0.0);
}

TEST_F(FollowerTest, LateralOffsetMovesItSidewaysAndUpRelativeToTheTangent) {
    // Turn the track so it runs along world +x: its right is then world -z.
    track->transform()->SetEulerAngles({0, 90, 0});
    follower->SetDistance(10);
    follower->SetOffset({2, 1});
    EXPECT_EQ(follower->GetOffset(), Vec2(2, 1));
    Vec3 onCurve = track->EvaluatePosition(10);
    Vec3 p = follower->transform()->position();
    // 10 along the track is world x, the offset's 2 to the right is z = -2, and its 1 up is y.
    EXPECT_TRUE(VecNear(p, {10, 1, -2}, 1e-3f));
    // The offset must be square to the track, so it has no part along the tangent and does not
    // change how far along the follower is.
    EXPECT_NEAR(glm::dot(p - onCurve, track->EvaluateTangent(10)), 0.0f, 1e-4f);
    // The offset rides along as it moves.
    follower->followSpeed = 6;
    follower->Play();
    w.StepSeconds(0.5f);
    EXPECT_TRUE(VecNear(follower->transform()->position(), {13, 1, -2}, 1e-3f));
}

TEST_F(FollowerTest, StopsAtTheEndOfItsTrackAndSaysSoOnce) {
    int reached = 0;
    follower->onEndReached.Add([&] { ++reached; });
    follower->followSpeed = 30;
    follower->SetDistance(25);
    follower->Play();
    // 25 + 30 * 2 would be 85. The end comes after half a second, and the remaining time must
    // neither pass it nor raise the event again.
    w.StepSeconds(2.0f);
    EXPECT_NEAR(follower->GetDistance(), 40.0f, 1e-4f);
    EXPECT_FALSE(follower->IsPlaying());
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(VecNear(follower->transform()->position(), {0, 0, 40}, 1e-3f));
    // Going back from the end works again.
    follower->direction = FollowDirection::Backward;
    follower->Play();
    w.StepSeconds(0.5f);
    // Half a second back from 40 at speed 30 leaves 25; reaching the end stopped the follower but
    // did not lock it there.
    EXPECT_NEAR(follower->GetDistance(), 25.0f, 1e-3f);
}

TEST_F(FollowerTest, AClosedTrackHasNoEnd) {
    track->SetPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    track->SetClosed(true);
    float len = track->Length();
    follower->followSpeed = len;  // one lap a second
    follower->SetDistance(0);
    follower->Play();
    w.StepSeconds(1.25f);
    EXPECT_TRUE(follower->IsPlaying());
    // 1.25 laps wrap round to a quarter of the loop, still playing.
    EXPECT_NEAR(follower->GetPercent(), 0.25, 1e-3);
}

TEST(FollowerSetup, StartsFromContentSettingsAndWaitsWithoutAutoPlay) {
    RegisterSplineTypes();
    TestWorld w;
    Spline* track = &BuildTrack(*w.Create("track"), {{0, 0, 0}, {0, 0, 20}});
    // A template as content builds it: fields set first, switched on later.
    GameObject* tpl = w.engine().templates().CreateGameObject("enemyMover");
    auto* f = tpl->AddComponent<SplineFollower>();
    f->spline = track;
    f->startPercent = 0.5f;
    f->autoPlay = false;
    f->followSpeed = 2;
    f->offset = {1, 0};
    f->direction = FollowDirection::Backward;

    auto* copy = Instantiate(*f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSpline(), track);  // a reference outside the copy stays
    // Half of the 20-unit track. The copy is already in place here, before any step has run.
    EXPECT_NEAR(copy->GetDistance(), 10.0f, 1e-4f);
    EXPECT_EQ(copy->offset, Vec2(1, 0));
    EXPECT_EQ(copy->direction, FollowDirection::Backward);
    EXPECT_TRUE(
        VecNear(copy->transform()->position(), {1, 0, 10}, 1e-3f));  // the track's right is +x, whichever way it runs
    // Thirty frames without movement show that autoPlay = false holds until Play is called.
    w.Step(30);
    EXPECT_NEAR(copy->GetDistance(), 10.0f, 1e-4f);
    copy->Play();
    w.StepSeconds(1.0f);
    EXPECT_NEAR(copy->GetDistance(), 8.0f, 1e-3f);
}

TEST(FollowerSetup, ANewTrackKeepsTheFractionAndDistanceNeedsATrack) {
    RegisterSplineTypes();
    TestWorld w;
    auto* f = w.Create("rider")->AddComponent<SplineFollower>();
    EXPECT_TRUE(f->IsPlaying());  // plays from its set-up unless told not to
    f->Stop();
    f->SetDistance(5);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "SplineFollower on 'rider': SetDistance without a track; assign its spline first"));
    EXPECT_EQ(f->GetDistance(), 0.0f);
    // Unlike a distance, a fraction needs no length, so it is kept without a track and gives 5 on
    // the 10-unit track below and 15 on the 30-unit one.
    f->SetPercent(0.5);
    Spline* a = &BuildTrack(*w.Create("a"), {{0, 0, 0}, {0, 0, 10}});
    f->SetSpline(a);
    EXPECT_NEAR(f->GetDistance(), 5.0f, 1e-4f);
    Spline* b = &BuildTrack(*w.Create("b"), {{0, 0, 0}, {0, 0, 30}});
    f->spline = b;  // assigned directly: picked up on the next frame
    w.Step();
    EXPECT_NEAR(f->transform()->position().z, 15.0f, 1e-3f);
    // Losing the track leaves the object where it was.
    Destroy(b->gameObject());
    w.Step(2);
    EXPECT_NEAR(f->transform()->position().z, 15.0f, 1e-3f);
}

}  // namespace
