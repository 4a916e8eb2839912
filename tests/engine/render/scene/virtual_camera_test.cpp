/*
 * Steps a small world with one main camera and several virtual cameras, and reads the result off
 * the main camera. The brain chooses the live virtual camera by priority, then moves the main
 * camera's position, rotation and field of view toward it over later frames. A priority or active
 * state set by a test therefore shows in the brain's choice and picture after the next step. The
 * tests cover choosing, blending, interrupting a blend, following a target and shaking.
 */
#include "engine/render/scene/virtual_camera.h"

#include <gtest/gtest.h>

#include "engine/render/scene/camera.h"
#include "engine/render/scene/camera_brain.h"
#include "engine/render/scene/render_types.h"
#include "engine/testing/test_world.h"
#include "tests/support/vec_near.h"

using namespace engine;

namespace {

// The main camera with a brain, and virtual cameras placed along x.
class VirtualCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        GameObject* go = w.Create("Main Camera");
        cam = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }
    // The object is switched on or off before the component is added, so a camera made with on =
    // false joins the contest when a test activates it later.
    VirtualCamera* Add(const char* name, int priority, float x, bool on = true) {
        GameObject* go = w.Create(name);
        go->SetActive(on);
        go->transform()->SetPosition({x, 0, 0});
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    // Reads the main camera, not a virtual one, so it gives what is on screen as of the last step.
    Vec3 Shown() const { return cam->transform()->position(); }
    TestWorld w;
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, TheHighestPriorityIsLiveAndTheLatestSwitchedOnWinsATie) {
    VirtualCamera* run = Add("run", 10, 0);
    VirtualCamera* low = Add("low", 5, 1);
    w.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), run);
    EXPECT_TRUE(run->IsLive());
    EXPECT_FALSE(low->IsLive());
    EXPECT_TRUE(VecNear(Shown(), {0, 0, 0}, 1e-3f));  // the first one is cut to

    VirtualCamera* base = Add("base", 10, 20, false);
    VirtualCamera* boss = Add("boss", 10, 40, false);
    boss->gameObject()->SetActive(true);
    base->gameObject()->SetActive(true);  // switched on last: wins the tie
    w.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), base);
    boss->gameObject()->SetActive(false);
    boss->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), boss);
    // Switching the live one off goes back to the best of the rest.
    boss->gameObject()->SetActive(false);
    w.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), base);
    // With boss off, the priorities are base 1, low 5 and run 6, so run wins although it was
    // switched on first: recency only settles ties.
    base->priority = 1;
    run->priority = 6;  // above low's 5
    w.Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), run);
}

TEST_F(VirtualCameraTest, BlendsToTheNewCameraOverTwoSecondsEasedInAndOut) {
    VirtualCamera* a = Add("a", 10, 0);
    VirtualCamera* b = Add("b", 20, 10, false);
    a->fieldOfView = 40;
    b->fieldOfView = 80;
    b->transform()->SetEulerAngles({0, 90, 0});
    w.Step();
    b->gameObject()->SetActive(true);
    // The step that notices the switch starts the blend at weight 0; the time stepped after it is
    // what counts toward the two seconds.
    w.Step();  // the switch: still showing a
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_TRUE(VecNear(Shown(), {0, 0, 0}, 1e-3f));

    struct Point {
        float seconds;
        float weight;
    };
    // Ease in-out: slow start, half way at half time, slow end.
    float done = 0;
    // The weights fit 3t² - 2t³ with t = seconds / 2. At 0.5 s, t is 0.25 and the weight 0.1875 -
    // 0.03125 = 0.15625, giving x = 1.5625 and a field of view of 46.25.
    for (Point p : {Point{0.5f, 0.15625f}, Point{1.0f, 0.5f}, Point{1.5f, 0.84375f}}) {
        // The points are times since the switch, so each pass steps just the difference from the
        // one before.
        w.StepSeconds(p.seconds - done);
        done = p.seconds;
        SCOPED_TRACE(p.seconds);
        EXPECT_NEAR(Shown().x, 10 * p.weight, 0.02f);
        EXPECT_NEAR(cam->fieldOfView, 40 + 40 * p.weight, 0.1f);
    }
    EXPECT_TRUE(brain->IsBlending());
    w.StepSeconds(0.5f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_TRUE(VecNear(Shown(), {10, 0, 0}, 1e-3f));
    EXPECT_NEAR(Rotations::Angle(cam->transform()->rotation(), b->transform()->rotation()), 0, 0.01f);
    EXPECT_NEAR(cam->fieldOfView, 80, 1e-3f);
}

TEST_F(VirtualCameraTest, ABlendCutShortStartsTheNextFromTheMixedView) {
    Add("a", 10, 0);
    VirtualCamera* b = Add("b", 20, 10, false);
    VirtualCamera* c = Add("c", 30, 10, false);
    c->transform()->SetPosition({0, 10, 0});
    w.Step();
    b->gameObject()->SetActive(true);
    w.Step();
    w.StepSeconds(1.0f);  // half way to b
    Vec3 mixed = Shown();
    EXPECT_NEAR(mixed.x, 5, 0.05f);
    c->gameObject()->SetActive(true);
    w.Step();
    EXPECT_TRUE(VecNear(Shown(), mixed, 1e-3f));  // no jump
    w.StepSeconds(1.0f);
    // The second blend runs from the frozen mix to c: half way between about (5, 0, 0) and (0, 10,
    // 0) is about (2.5, 5, 0).
    EXPECT_TRUE(VecNear(Shown(), (mixed + Vec3(0, 10, 0)) * 0.5f, 0.05f));
}

TEST_F(VirtualCameraTest, FollowsAndLooksAtTargetsAndShakesThenSettles) {
    GameObject* player = w.Create("player");
    VirtualCamera* v = Add("run", 10, 0);
    v->follow = player->transform();
    v->followOffset = {0, 5, -10};
    v->lookAt = player->transform();
    w.Step();
    player->transform()->SetPosition({0, 0, 30});
    w.Step();
    // The player at z = 30 plus the offset (0, 5, -10) gives (0, 5, 20), and from there the player
    // lies along (0, -5, 10).
    EXPECT_TRUE(VecNear(Shown(), {0, 5, 20}, 1e-3f));
    EXPECT_TRUE(VecNear(cam->transform()->forward(), Vectors::Normalized({0, -5, 10}), 1e-3f));

    v->Shake(0.5f, 0.3f, 2.0f);
    float moved = 0;
    for (int i = 0; i < 12; ++i) {
        w.Step();
        moved = std::max(moved, Vectors::Distance(Shown(), {0, 5, 20}));
    }
    EXPECT_GT(moved, 0.05f);
    // Each axis may swing by up to the strength of 0.5, so the farthest corner is 0.5 * √3, about
    // 0.87 away.
    EXPECT_LE(moved, 0.5f * std::sqrt(3.0f) + 1e-3f);
    w.StepSeconds(0.2f);
    EXPECT_FALSE(v->IsShaking());
    EXPECT_TRUE(VecNear(Shown(), {0, 5, 20}, 1e-3f));
    // The shake never leaks into the camera's own transform.
    EXPECT_TRUE(VecNear(v->transform()->position(), {0, 5, 20}, 1e-3f));
}

TEST(CameraBrainEase, IsSymmetricAndFlatAtBothEnds) {
    EXPECT_EQ(CameraBrain::EaseInOut(0), 0);
    EXPECT_EQ(CameraBrain::EaseInOut(1), 1);
    for (float t : {0.1f, 0.3f, 0.45f})
        EXPECT_NEAR(CameraBrain::EaseInOut(t) + CameraBrain::EaseInOut(1 - t), 1, 1e-6f);
    // A straight line would give 0.05 here; the eased curve gives about 0.007, under the limit of
    // 0.01, so the start is nearly flat.
    EXPECT_LT(CameraBrain::EaseInOut(0.05f), 0.05f * 0.2f);
}

}  // namespace
