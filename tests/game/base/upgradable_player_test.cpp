/*
 * Drives a carrier through a stepped test world and checks how it walks, what its load does and
 * what it collects. Input comes from a scripted finger: a push presses and steers, a lift lets go,
 * and movement is measured over the frames stepped in between. The load is the carrier's
 * multiplier, which its label and body size must follow, while collected coins go to the wallet
 * and the settings store instead.
 */
#include "game/base/upgradable_player.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/store/settings_store.h"
#include "game/base/multyply_gates.h"
#include "tests/game/base/base_world.h"

using namespace engine;
using basetest::BaseWorld;

namespace {

TEST(UpgradablePlayerTest, TheStickPastItsDeadZoneWalksAtFullSpeedAtAFixedHeightAndTurnsTheCarrier) {
    struct Case {
        Vec2 stick;
        bool walks;
    };
    // The pushes of 0.05 and 0.08 must do nothing and 0.15 must walk, which puts the edge of the
    // dead zone between 0.08 and 0.15.
    const Case cases[] = {
        {{0.05f, 0}, false}, {{0, -0.08f}, false}, {{0.15f, 0}, true},
        {{0, 0.5f}, true},   {{-1, 0}, true},      {{0.6f, 0.8f}, true},
    };
    for (const Case& c : cases) {
        BaseWorld b;
        UpgradablePlayer* carrier = b.MakeCarrier(5, {0, 0, 0}, 2.0f);
        b.Push(c.stick);  // the press frame, then the stick pushed
        // The baseline is taken after the first push, so the frame that registers the press is not
        // counted among the 30 measured ones.
        const Vec3 from = carrier->transform()->position();
        const Quat turnedFrom = carrier->transform()->rotation();
        const int frames = 30;
        for (int i = 0; i < frames; ++i) b.Push(c.stick);
        const Vec3 to = carrier->transform()->position();
        const Vec3 moved{to.x - from.x, 0, to.z - from.z};
        if (!c.walks) {
            EXPECT_EQ(to, from) << c.stick.x << "," << c.stick.y;
            EXPECT_EQ(carrier->transform()->rotation(), turnedFrom);
            continue;
        }
        // Ten units a second for 30 frames at 60 a second gives 5 units, and a push of 0.15 must
        // cover as much ground as a push of 1.
        const float expected = 10.0f * frames / 60.0f;
        EXPECT_NEAR(Vectors::Magnitude(moved), expected, 0.02f) << "full speed whatever the push: " << c.stick.x;
        const Vec3 dir = Vectors::Normalized(Vec3(c.stick.x, 0, c.stick.y));
        EXPECT_NEAR(glm::dot(Vectors::Normalized(moved), dir), 1.0f, 1e-3f);
        EXPECT_FLOAT_EQ(to.y, 3.0f) << "the base's height + 1";
        EXPECT_NEAR(glm::dot(carrier->transform()->forward(), dir), 1.0f, 1e-2f) << "turned to face the walk";
    }
}

TEST(UpgradablePlayerTest, TheFingerDownWalksAndHoldsTheLoadReleasedItStopsAndLetsZonesTakeMoney) {
    BaseWorld b;
    // A finger already down when the carrier takes over does not count until pressed again.
    b.input.scripted().Press(BaseWorld::Centre());
    // This frame has to pass with the finger down before the carrier exists, so that the press
    // itself is over when the carrier takes control.
    b.w.Step();
    UpgradablePlayer* carrier = b.MakeCarrier(3);
    b.input.scripted().Drag(BaseWorld::Centre() + Vec2(100, 0));
    b.w.Step(10);
    EXPECT_FALSE(carrier->PlayerHolds());
    EXPECT_EQ(carrier->transform()->position().x, 0.0f);
    b.Lift();

    b.Push({1, 0});
    EXPECT_TRUE(carrier->PlayerHolds());
    b.w.Step(5);
    // Read before the finger lifts, so the exact comparison ten frames later also catches movement
    // in the lifting frame.
    const float walked = carrier->transform()->position().x;
    EXPECT_GT(walked, 0.5f);
    b.Lift();
    EXPECT_FALSE(carrier->PlayerHolds());
    b.w.Step(10);
    EXPECT_EQ(carrier->transform()->position().x, walked);
}

TEST(UpgradablePlayerTest, TheLoadShowsOnItsLabelSizesTheBodyAndNeverGoesBelowZero) {
    BaseWorld b;
    UpgradablePlayer* carrier = b.MakeCarrier(1);
    Transform* body = carrier->_model.Get();
    EXPECT_EQ(BaseWorld::LabelOf(carrier)->text, "1");
    EXPECT_TRUE(carrier->_stackVisual->needLook);

    carrier->Decrease(1);
    b.w.StepSeconds(0.35f);
    EXPECT_EQ(carrier->multiplier, 0);
    EXPECT_FALSE(carrier->_stackVisual->gameObject()->activeSelf()) << "an empty load hides its label";
    EXPECT_NEAR(body->localScale().x, 1.0f, 1e-4f);
    carrier->Decrease(1);
    EXPECT_EQ(carrier->multiplier, 0) << "a load cannot owe";

    UpgradablePlayer* big = b.MakeCarrier(16, {10, 0, 0});
    big->Upgrade();
    b.w.StepSeconds(0.35f);
    EXPECT_EQ(big->multiplier, 32);
    EXPECT_EQ(BaseWorld::LabelOf(big)->text, "32");
    // The sizes checked here fit one hundredth per unit of load: 0 gives 1.0 and 32 gives 1.32.
    EXPECT_NEAR(big->_model->localScale().x, 1.32f, 1e-4f);
    EXPECT_NEAR(big->_model->localScale().y, 1.32f, 1e-4f);

    // This is 1073741833, and twice that is 19 above INT_MAX, so a plain doubling would overflow.
    big->multiplier = INT_MAX / 2 + 10;
    big->Upgrade();
    EXPECT_EQ(big->multiplier, INT_MAX) << "doubling saturates instead of wrapping";
}

TEST(UpgradablePlayerTest, AMultiplyGateDoublesTheLoadOnTheFirstEntryOnly) {
    BaseWorld b;
    GameObject* gate = b.w.Create("Multiply");
    gate->transform()->SetPosition({0, 0, 6});
    auto* box = gate->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 4, 1};
    gate->AddComponent<MultyplyGates>();
    UpgradablePlayer* carrier = b.MakeCarrier(5);
    // The gate's box spans z 5.5 to 6.5, so the three walks cross it forwards, back and forwards
    // again. Only the first crossing may turn 5 into 10.
    b.WalkTo(carrier, {0, 0, 10});
    EXPECT_EQ(carrier->multiplier, 10);
    b.WalkTo(carrier, {0, 0, 2});
    b.WalkTo(carrier, {0, 0, 10});
    EXPECT_EQ(carrier->multiplier, 10);
}

TEST(UpgradablePlayerTest, PickupsTheCarrierWalksIntoPayTheWallet) {
    BaseWorld b;
    b.wallet->AddCoint(10);
    GameObject* coin = Instantiate(*b.coinTemplate->gameObject(), nullptr);
    coin->GetComponent<Money>()->moneyAdd = 4;
    // Height 3 is where the carrier walks, and z 5 lies on its way to z 8.
    coin->transform()->SetPosition({0, 3, 5});
    UpgradablePlayer* carrier = b.MakeCarrier(2);
    b.WalkTo(carrier, {0, 0, 8});
    EXPECT_EQ(b.wallet->money, 14);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 14);
    EXPECT_EQ(carrier->multiplier, 2) << "the load is not the wallet";
}

}  // namespace
