/*
 * Drives the squad's steering with scripted touches and reads the result from the bottom mover's
 * local position. A first press outside the buttons starts the run; after that, a drag moves the
 * mover by the distance from the press, scaled and held within bounds. Touch positions are given
 * as fractions of the screen, and each helper runs one frame, so the controller sees a press, a
 * move and a release in separate frames. The last tests remove the controller, directly and by
 * losing.
 */
#include <gtest/gtest.h>

#include "engine/input/screen.h"
#include "engine/render/scene/camera.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/squad/controller.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using Controllers::Controller;
using squadtest::SquadWorld;

namespace {

struct Steering : ::testing::Test {
    SquadWorld s;
    Controller* controller = nullptr;
    Transform* looker = nullptr;
    SplineFollower* follower = nullptr;
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());

    void SetUp() override {
        s.MakeTable(1);
        s.MakeSquad(false);
        GameObject* cam = s.w.Create("Main Camera");
        cam->AddComponent<Camera>();
        GameObject* track = s.w.Create("Track");
        follower = track->AddComponent<SplineFollower>();
        // Kept still until the run starts, so that IsPlaying after the first tap shows the
        // controller set it going.
        follower->autoPlay = false;
        looker = s.w.Create("Looker", s.player->transform())->transform();
        controller = s.player->AddComponent<Controller>();
        controller->bottomMoveSpeed = 10;
        controller->boundLeft = -3;
        controller->boundRight = 3;
        controller->_bottomMover = s.bottomMover;
        controller->_looker = looker;
        controller->copterStacking = s.squad;
        controller->PlayerSplines = follower;
        controller->maxSpeed = 7;
        s.MakeWallet();
        // Let the components start up before the first touch arrives.
        s.w.Step(2);
    }
    ScriptedInput& in() { return s.input.scripted(); }
    void Press(float fx, float fy) {
        in().Press(fx * W, fy * H);
        s.w.Step();
    }
    void Drag(float fx, float fy) {
        in().MoveTo(fx * W, fy * H);
        s.w.Step();
    }
    void Release() {
        in().Release();
        s.w.Step();
    }
    Vec3 Mover() const { return s.bottomMover->localPosition(); }

    // A button in the middle of the screen.
    void MakeButton() {
        GameObject* canvas = s.w.Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* b = s.w.Create("Start", canvas->transform());
        auto* rt = b->AddComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({400, 400});
        b->AddComponent<Image>();
        b->AddComponent<Button>();
    }
};

// The button covers the middle of the screen, so the same spot is pressed twice: before the run it
// belongs to the button and starts nothing, during the run it steers.
TEST_F(Steering, TheFirstTapOutsideTheScreenElementsStartsTheRun) {
    MakeButton();
    s.w.Step();
    Press(0.5f, 0.5f);
    Release();
    EXPECT_FALSE(controller->_gameStart) << "a tap on a button is the button's";
    EXPECT_FALSE(s.squad->gameObject()->activeSelf());
    EXPECT_TRUE(s.upgradePanel->activeSelf());
    Press(0.2f, 0.2f);
    EXPECT_TRUE(controller->_gameStart);
    EXPECT_TRUE(s.squad->gameObject()->activeInHierarchy());
    EXPECT_TRUE(follower->IsPlaying());
    EXPECT_FLOAT_EQ(follower->followSpeed, 7.0f);
    EXPECT_FALSE(s.upgradePanel->activeSelf()) << "the pre-run panel goes at the start";
    // Once running, a press over the button steers like any other.
    Release();
    Press(0.5f, 0.5f);
    Drag(0.6f, 0.5f);
    EXPECT_NEAR(Mover().x, 1.0f, 1e-4f);
}

// The frame of the starting tap moves nothing, but its position is kept as the origin of the drag:
// 0.1 of the width from there, times 10, gives 1.
TEST_F(Steering, TheStartingTapHeldAndMovedSteersFromTheNextFrame) {
    Press(0.5f, 0.5f);
    ASSERT_TRUE(controller->_gameStart);
    EXPECT_EQ(Mover(), Vec3(0.0f));
    Drag(0.6f, 0.5f);
    EXPECT_NEAR(Mover().x, 1.0f, 1e-4f);
}

TEST_F(Steering, GainsAndBounds) {
    struct Case {
        float dx, dy;  // drag as fractions of the screen
        float x, z;
    };
    const Case cases[] = {
        {0.1f, 0, 1, 0}, {0.5f, 0, 3, 0},   {-0.5f, 0, -3, 0},  {-0.2f, 0, -2, 0},         {0, 0.1f, 0, 2},
        {0, 0.5f, 0, 3}, {0, -0.5f, 0, -3}, {0.1f, 0.1f, 1, 2}, {0.25f, -0.05f, 2.5f, -1},
    };
    // This tap only starts the run, so every case below measures steering alone.
    Press(0.5f, 0.5f);
    Release();
    for (const Case& c : cases) {
        // A press carries on from where the mover stands, so each case has to begin at zero again.
        s.bottomMover->SetLocalPosition({0, 0, 0});
        Press(0.4f, 0.4f);
        Drag(0.4f + c.dx, 0.4f + c.dy);
        EXPECT_NEAR(Mover().x, c.x, 1e-3f) << c.dx << ", " << c.dy;
        EXPECT_NEAR(Mover().z, c.z, 1e-3f) << c.dx << ", " << c.dy;
        Release();
    }
}

// The drag to the edge asks for 5 and is held at 3. Back at 0.7 the finger is 0.2 from the press,
// which gives 2; adding up frame by frame moves from the held value would give 0 instead.
TEST_F(Steering, TheOffsetIsRecomputedFromThePressSoComingBackInsideMovesAgain) {
    Press(0.5f, 0.5f);
    Drag(1.0f, 0.5f);
    EXPECT_NEAR(Mover().x, 3.0f, 1e-4f);
    Drag(0.7f, 0.5f);
    EXPECT_NEAR(Mover().x, 2.0f, 1e-4f);
}

// The second press is at another spot, yet the mover goes on from 1: 1 + 0.1 x 10 = 2.
TEST_F(Steering, APressContinuesFromWhereTheMoverWasLeft) {
    Press(0.5f, 0.5f);
    Drag(0.6f, 0.5f);
    Release();
    Drag(0.1f, 0.9f);  // moving without a press steers nothing
    EXPECT_NEAR(Mover().x, 1.0f, 1e-4f);
    Press(0.3f, 0.3f);
    Drag(0.4f, 0.3f);
    EXPECT_NEAR(Mover().x, 2.0f, 1e-4f);
}

// The mover is lifted to 4 by hand to show that steering puts it back to height 0. The drag gives
// x = 1.5 and z = 0.05 x 20 = 1, of which the looker takes over only the x.
TEST_F(Steering, HeightIsForcedToZeroAndTheLookerMirrorsTheSidewaysOffsetOnly) {
    Press(0.5f, 0.5f);
    s.bottomMover->SetLocalPosition({0, 4, 0});
    Release();
    Press(0.5f, 0.5f);
    Drag(0.65f, 0.55f);
    EXPECT_FLOAT_EQ(Mover().y, 0.0f);
    EXPECT_NEAR(looker->localPosition().x, Mover().x, 1e-5f);
    EXPECT_FLOAT_EQ(looker->localPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(looker->localPosition().z, 0.0f);
    EXPECT_NEAR(Mover().z, 1.0f, 1e-3f);
}

TEST_F(Steering, OnceTheControllerIsRemovedDragsNoLongerSteer) {
    Press(0.5f, 0.5f);
    Drag(0.6f, 0.5f);
    Destroy(controller);
    // The removal takes effect with this frame. The press is still held, so a controller that
    // lived on would take the mover to 3 with the next drag.
    s.w.Step();
    Drag(0.8f, 0.5f);
    EXPECT_NEAR(Mover().x, 1.0f, 1e-4f);
}

// The controller is gone after one frame, so the delayed loss has to outlive it. The panel is
// still hidden after 0.9 s and shown 0.15 s later, which brackets the one second.
TEST_F(Steering, LooseZeroesTheSpeedRemovesTheControllerAndLosesASecondLater) {
    Ref<Controller> ref = controller;
    controller->Loose();
    EXPECT_EQ(controller->maxSpeed, 0.0f);
    s.w.Step();
    EXPECT_FALSE(ref);
    s.w.StepSeconds(0.9f);
    EXPECT_FALSE(s.losePanel->activeSelf());
    s.w.StepSeconds(0.15f);
    EXPECT_TRUE(s.losePanel->activeSelf());
}

}  // namespace
