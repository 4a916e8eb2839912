/*
 * Flies a squad, a copter that has not joined and a plain kinematic body through trigger coins,
 * and checks whether the wallet is paid and the coin goes. The fixture builds the wallet and the
 * squad first; a test then makes its coin and moves a body in small steps, stepping the world
 * after each move so that contacts are found. The last test moves no body and samples the coin's
 * model instead.
 */
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/services/haptics.h"
#include "engine/store/settings_store.h"
#include "game/track/money.h"
#include "game/track/track_types.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

struct Pickups : ::testing::Test {
    SquadWorld s;

    void SetUp() override {
        RegisterTrackTypes();
        s.MakeTable(1);
        s.MakeWallet();
        s.MakeSquad();
        s.w.Step();
    }

    // The model and the effect are children, so the model can bob without moving the trigger. The
    // effect starts off, so finding it on later shows that the collection switched it on.
    Money* MakeCoin(Vec3 at, int32_t pays) {
        GameObject* go = s.w.Create("Coin");
        go->SetLayer(PhysicsLayers::NameToLayer("Pickup"));
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        auto* m = go->AddComponent<Money>();
        m->moneyAdd = pays;
        m->_model = s.w.Create("Model", go->transform())->transform();
        GameObject* fx = s.w.Create("CollectFX", go->transform());
        fx->SetActive(false);
        m->vfxCollection = fx;
        return m;
    }

    // Flies the player forward through z, as the track follower would.
    void FlyThrough(float from, float to) {
        Transform* p = s.player->transform();
        for (float z = from; z <= to; z += 0.2f) {
            p->SetPosition({0, 0, z});
            s.w.Step();
        }
    }
};

TEST_F(Pickups, TheSquadCollectsACoinOncePayingItsAmountAndStoringIt) {
    // Starting from 10 tells adding from overwriting: 10 + 4 = 14.
    s.wallet->AddCoint(10);
    Money* coin = MakeCoin({0, 1, 5}, 4);
    GameObject* fx = coin->vfxCollection.Get();
    FlyThrough(0, 10);
    EXPECT_EQ(s.wallet->money, 14);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 14);
    EXPECT_EQ(Haptics::MediumCount(), 1);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    // The effect plays on where the coin was, out in the world.
    EXPECT_TRUE(fx->activeSelf());
    // A child of a switched-off object is inactive with it, so the effect has to leave the coin to
    // be seen.
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    EXPECT_EQ(fx->transform()->position(), Vec3(0, 1, 5));
    // Back through the same place: the coin is gone.
    FlyThrough(0, 10);
    EXPECT_EQ(s.wallet->money, 14);
}

TEST_F(Pickups, ACoinWithoutACollectEffectIsStillCollectedOnlyOnce) {
    Money* coin = MakeCoin({0, 1, 5}, 3);
    Destroy(coin->vfxCollection.Get());
    coin->vfxCollection = nullptr;
    FlyThrough(0, 10);
    EXPECT_EQ(s.wallet->money, 3);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    FlyThrough(0, 10);
    EXPECT_EQ(s.wallet->money, 3);
}

TEST_F(Pickups, ALoneCopterOrAnythingButTheSquadLeavesTheCoin) {
    Money* coin = MakeCoin({20, 1, 0}, 4);
    // A copter that has not joined, flying through on its own collider.
    Copter* lone = s.Spawn(0, {20, 1, -3});
    // The player is not moved in this test, so the squad stays away from x = 20.
    for (float z = -3; z < 3; z += 0.2f) {
        lone->transform()->SetPosition({20, 1, z});
        s.w.Step();
    }
    // Something on the squad's layer that is not the squad.
    GameObject* other = s.w.Create("NotTheSquad");
    other->SetLayer(squadtest::kSquad);
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->AddComponent<BoxCollider>();
    for (float z = -3; z < 3; z += 0.2f) {
        other->transform()->SetPosition({20, 1, z});
        s.w.Step();
    }
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    EXPECT_EQ(s.wallet->money, 0);
    EXPECT_EQ(Haptics::MediumCount(), 0);
}

TEST_F(Pickups, ACoinSpinsOnceEveryFiveSecondsAndBobsATenthUp) {
    Money* coin = MakeCoin({50, 1, 0}, 1);
    Transform* model = coin->_model.Get();
    // Seeded outside the 0 to 0.1 range, so the first sample replaces both.
    float lowest = 1, highest = -1;
    float turned = 0, lastYaw = 0;
    for (int i = 0; i < 300; ++i) {  // 5 s
        s.w.Step();
        float y = model->localPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        float yaw = model->localEulerAngles().y;
        float d = yaw - lastYaw;
        // Yaw wraps at 360: a step from 359.4 to 0.6 reads as -358.8 and becomes 1.2, one frame's
        // share of the turn. A backward spin would sum to about 0, since its wrap is left
        // uncorrected.
        if (d < -180) d += 360;
        turned += d;
        lastYaw = yaw;
    }
    EXPECT_NEAR(turned, 360.0f, 2.0f) << "one full turn, always the same way";
    EXPECT_NEAR(lowest, 0.0f, 0.002f);
    EXPECT_NEAR(highest, 0.1f, 0.002f);
    // After 1 s up it comes back down (yoyo), rather than jumping back to the start.
    EXPECT_NEAR(model->localPosition().y, 0.1f, 0.01f);
}

}  // namespace
