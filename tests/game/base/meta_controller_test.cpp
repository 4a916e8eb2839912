/*
 * Checks the passage from the end of a run to the base, where MetaController flies the squad's
 * copters to the landing point and turns the strongest into the carrier. Arrival builds the squad,
 * landing, cameras and panels, and each test then calls StartMoving and steps the world to chosen
 * moments. The hand-over shows as an UpgradablePlayer appearing on the landing object, and a run
 * with nobody to hand over to shows as the win panel opening. Expected times are counted from
 * StartMoving.
 */
#include "game/base/meta_controller.h"

#include <gtest/gtest.h>

#include "game/base/upgrade_start_point.h"
#include "game/track/obstacle_detector.h"
#include "tests/game/base/base_world.h"

using namespace engine;
using basetest::BaseWorld;

namespace {

struct Arrival {
    BaseWorld b;
    MetaController* meta = nullptr;
    Transform* landing = nullptr;
    GameObject* col = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* baseView = nullptr;

    explicit Arrival(const std::vector<int>& ranks) {
        b.MakeTable(4, false);  // no merge sensors: equal ranks stay apart
        b.MakeSquad();
        b.w.Step();
        float x = 0;
        for (int r : ranks) {
            b.JoinAt(r, x);
            // Spreads the copters out to alternating sides: 0, 1, -1, 2, -2 and so on.
            x = x > 0 ? -x : -x + 1;
        }
        b.w.StepSeconds(0.5f);
        GameObject* base = b.w.Create("Base");
        landing = b.w.Create("Landing", base->transform())->transform();
        landing->SetPosition({0, 0, 30});
        // The controller is not given the landing below, yet the kept copter is expected under it,
        // so this component is what marks the place.
        landing->gameObject()->AddComponent<UpgradeStartPoint>();
        GameObject* label = b.templates().CreateGameObject("LoadLabel");
        label->AddComponent<WorldText>();
        auto* visual = label->AddComponent<StackVisualUI>();
        visual->needLook = true;
        col = b.w.Create("BaseScreen");
        // The screen, joystick, win panel and base camera all start switched off, so a test that
        // finds one on knows the controller did it.
        col->SetActive(false);
        b.joystick->gameObject()->SetActive(false);
        winPanel = b.w.Create("WinPanel", b.wallet->transform());
        winPanel->SetActive(false);
        b.wallet->winPanel = winPanel;
        GameObject* run = b.w.Create("RunCamera");
        run->AddComponent<VirtualCamera>();
        auto* cam = run->AddComponent<GameCamera>();
        baseView = b.w.Create("BaseCamera");
        cam->virtualCamera_2 = baseView->AddComponent<VirtualCamera>();
        baseView->SetActive(false);
        meta = b.w.Create("Meta")->AddComponent<MetaController>();
        meta->_cam = cam;
        meta->copterStacking = b.player->transform();
        meta->variableJoystick = b.joystick;
        meta->_visual = visual;
        meta->col = col;
        b.w.Step();
    }
    // Null until the hand-over, because the setup adds no UpgradablePlayer to the landing.
    UpgradablePlayer* carrier() const { return landing->gameObject()->GetComponent<UpgradablePlayer>(); }
};

TEST(MetaControllerTest, CoptersLandInFallingRankAndGrowTheKeptOneWhichBecomesTheCarrierOfTheirSum) {
    Arrival a({1, 2, 1});
    std::vector<Ref<Copter>> before(a.b.squad->targets.begin(), a.b.squad->targets.end());
    ASSERT_EQ(before.size(), 3u);
    // A Ref tests false once its object is destroyed, so it can still be asked after the squad is
    // gone, where a raw pointer would dangle.
    Ref<GameObject> squadObject = a.b.squad->gameObject();
    const float start = Time::time();
    a.meta->StartMoving();
    ASSERT_EQ(a.meta->_copters.size(), 3u);
    Copter* kept = a.meta->_copters[0].Get();
    Ref<Copter> second = a.meta->_copters[1];
    Ref<Copter> third = a.meta->_copters[2];
    EXPECT_EQ(kept->Rank(), 2);
    EXPECT_EQ(second->Rank(), 1);
    EXPECT_EQ(kept->transform()->parent(), a.landing) << "under the landing point at once";
    EXPECT_TRUE(a.baseView->activeSelf()) << "the base's camera takes over";
    a.b.w.Step();
    EXPECT_FALSE(squadObject) << "the squad object is gone";

    // Each lands 0.3 s after the one before, in 1.3 s, and grows the kept copter 0.01 a unit.
    struct Landing {
        Ref<Copter> copter;
        float at;
        float scale;
    };
    // The scales follow the load gathered so far at 0.01 a unit, the kept copter's own included.
    // Rank 2 carries 8 and rank 1 carries 4, so 8 + 4 gives 1.12 and 8 + 4 + 4 gives 1.16.
    for (const Landing& l : {Landing{second, 1.6f, 1.12f}, Landing{third, 1.9f, 1.16f}}) {
        // Each wait is worked out from the start time, so rounding to whole steps does not add up
        // from one check to the next.
        a.b.w.StepSeconds(start + l.at - 0.05f - Time::time());
        EXPECT_TRUE(l.copter) << "still flying at " << l.at - 0.05f;
        a.b.w.StepSeconds(start + l.at + 0.04f - Time::time());
        EXPECT_FALSE(l.copter) << "landed and gone by " << l.at + 0.04f;
        // The growth takes 0.1 s from the landing.
        const float grown = l.at + 0.11f;
        // The third copter's growth would be checked at 2.01 s, after the hand-over at 1.99 s, and
        // the carrier must still be absent at 1.97 s. Its scale is checked further down instead.
        if (grown > 1.97f) break;
        a.b.w.StepSeconds(start + grown - Time::time());
        EXPECT_NEAR(kept->transform()->localScale().x, l.scale, 1e-4f);
    }
    const Vec3 landed = kept->transform()->position();
    EXPECT_NEAR(landed.z, 30.0f, 1e-3f);
    // The copter hovers 2 above the landing point, the same height as the character controller's
    // centre checked below.
    EXPECT_NEAR(landed.y, 2.0f, 1e-3f);

    // Brackets the hand-over at 3 x 0.33 + 1 = 1.99 s: nothing at 1.97 s, a carrier at 2.01 s.
    a.b.w.StepSeconds(start + 1.97f - Time::time());
    EXPECT_EQ(a.carrier(), nullptr);
    EXPECT_FALSE(a.col->activeSelf());
    a.b.w.StepSeconds(0.04f);
    UpgradablePlayer* c = a.carrier();
    ASSERT_NE(c, nullptr) << "handed over 3 x 0.33 + 1 s after the start";
    a.b.w.StepSeconds(0.05f);
    EXPECT_NEAR(kept->transform()->localScale().x, 1.16f, 1e-4f);
    EXPECT_EQ(c->multiplier, 16);
    EXPECT_EQ(c->_model.Get(), kept->transform());
    EXPECT_TRUE(a.b.joystick->gameObject()->activeSelf());
    EXPECT_TRUE(a.col->activeSelf());
    ASSERT_TRUE(c->_stackVisual);
    EXPECT_EQ(c->_stackVisual->GetComponent<WorldText>()->text, "16");
    EXPECT_EQ(c->_stackVisual->transform()->parent(), kept->transform());
    a.b.w.Step();
    int rankLabels = 0;
    // Inactive labels are searched too, so a rank label that was merely hidden would still be
    // counted.
    for (StackVisualUI* l : kept->GetComponentsInChildren<StackVisualUI>(true))
        if (!l->gameObject()->IsDestroyQueued() && l != c->_stackVisual.Get()) ++rankLabels;
    EXPECT_EQ(rankLabels, 0) << "the copter's own rank label is gone";
    ASSERT_TRUE(c->_characterController);
    EXPECT_EQ(c->_characterController->center, Vec3(0, 2, 0));

    // The carrier walks from there.
    a.b.Push({0, 1});
    a.b.w.Step(10);
    EXPECT_GT(a.landing->position().z, 30.5f);
}

TEST(MetaControllerTest, ALoneCopterLandsAloneAndIsHandedOverAfterOneAndAThirdSeconds) {
    Arrival a({3});
    const float start = Time::time();
    a.meta->StartMoving();
    Copter* kept = a.meta->_copters[0].Get();
    // One copter gives 0.33 + 1 = 1.33 s, so the checks fall at 1.30 s and 1.35 s.
    a.b.w.StepSeconds(start + 1.30f - Time::time());
    EXPECT_EQ(a.carrier(), nullptr);
    a.b.w.StepSeconds(0.05f);
    ASSERT_NE(a.carrier(), nullptr);
    EXPECT_EQ(a.carrier()->multiplier, 16);
    // Growth comes from other copters landing, so the scale stays at 1 even with a load of 16.
    EXPECT_NEAR(kept->transform()->localScale().x, 1.0f, 1e-5f) << "nothing to grow by";
}

TEST(MetaControllerTest, AnObstacleLeftOnTheWayToTheBaseTakesNoCopter) {
    // The flight from the track's end to the base crosses the track, here an
    // obstacle no copter has flown into yet.
    Arrival a({2, 0});
    GameObject* go = a.b.w.Create("Obstacle");
    go->SetLayer(PhysicsLayers::NameToLayer("Obstacle"));
    go->transform()->SetPosition({0, 1.5f, 15});
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Centred halfway to the landing at z = 30, the box covers x from -4 to 4, y from -0.5 to 3.5
    // and z from 13.5 to 16.5, right across the flight.
    box->size = {8, 4, 3};
    auto* obstacle = go->AddComponent<ObstacleDetector>();
    a.b.w.Step();
    a.meta->StartMoving();
    Ref<Copter> kept = a.meta->_copters[0];
    // Two copters are handed over after 2 x 0.33 + 1 = 1.66 s, so this is well past it.
    a.b.w.StepSeconds(2.0f);
    EXPECT_FALSE(obstacle->enter);
    ASSERT_TRUE(kept) << "the kept copter reached the base";
    ASSERT_NE(a.carrier(), nullptr);
    EXPECT_EQ(a.carrier()->multiplier, 8 + 2);
    EXPECT_FALSE(a.winPanel->activeSelf()) << "the base, not straight on to the reward";
}

TEST(MetaControllerTest, WithNoBodyToTakeOverTheRunGoesOnToTheWinPanel) {
    {
        Arrival a({});
        a.meta->StartMoving();
        EXPECT_TRUE(a.winPanel->activeSelf()) << "an empty squad";
        // Long enough for a late hand-over to show up, if one had been scheduled.
        a.b.w.StepSeconds(3.0f);
        EXPECT_EQ(a.carrier(), nullptr);
        EXPECT_FALSE(a.col->activeSelf());
    }
    {
        Arrival a({2});
        a.meta->StartMoving();
        EXPECT_FALSE(a.winPanel->activeSelf());
        a.b.w.StepSeconds(0.5f);
        // Destroyed in mid-flight, since the landing comes at 1.3 s. The next check, at 1.5 s,
        // falls after the hand-over due at 1.33 s.
        Destroy(a.meta->_copters[0]->gameObject());
        a.b.w.StepSeconds(1.0f);
        EXPECT_TRUE(a.winPanel->activeSelf()) << "the kept copter gone before the hand-over";
        EXPECT_EQ(a.carrier(), nullptr);
    }
}

}  // namespace
