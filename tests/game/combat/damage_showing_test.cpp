/*
 * Checks combat feedback on screen in a small simulated world. Damage numbers use a pool of three
 * labels that ShowDamage takes in turn: it places a label over the hit, and the steps that follow
 * lift and fade it, so a fourth call has to cut off the first label's flight. The camera tests
 * switch views through GameCamera, then read back which objects are active and how the boss view
 * is turned.
 */
#include "game/combat/damage_showing.h"

#include <gtest/gtest.h>

#include "engine/render/scene/camera.h"
#include "engine/tween/tween.h"
#include "game/combat/game_camera.h"
#include "tests/game/combat/combat_world.h"

using namespace engine;
using combattest::CombatWorld;

namespace {

struct DamageNumbers : ::testing::Test {
    CombatWorld s;
    Camera* camera = nullptr;
    DamageShowing* pool = nullptr;
    std::vector<Text*> labels;

    void SetUp() override {
        GameObject* cam = s.w.Create("Main Camera");
        cam->transform()->SetPosition({0, 5, -10});
        camera = cam->AddComponent<Camera>();
        GameObject* ui = s.w.Create("UI");
        pool = ui->AddComponent<DamageShowing>();
        for (int i = 0; i < 3; ++i) {
            GameObject* l = s.w.Create("Damage" + std::to_string(i), ui->transform());
            // Labels start switched off, so a test that finds one active knows ShowDamage turned
            // it on.
            l->SetActive(false);
            labels.push_back(l->AddComponent<Text>());
            pool->damageLabels.emplace_back(labels.back());
        }
        // The label list is filled before this first step, so the pool's first frame already sees
        // the three labels.
        s.w.Step();
    }
};

TEST_F(DamageNumbers, EachNumberRisesAndFadesAboveTheHit) {
    const Vec3 hit{1, 0, 8};
    pool->ShowDamage(hit, 42);
    Text* l = labels[0];
    EXPECT_TRUE(l->gameObject()->activeSelf());
    EXPECT_EQ(l->text, "42");
    EXPECT_FLOAT_EQ(l->color.a, 1.0f);
    // One unit above the hit, up to 0.3 to either side: the screen point lies between those two.
    const Vec3 left = camera->WorldToScreenPoint(hit + Vec3(-0.3f, 1, 0));
    const Vec3 right = camera->WorldToScreenPoint(hit + Vec3(0.3f, 1, 0));
    const Vec3 at = l->transform()->position();
    EXPECT_GE(at.x, left.x - 1e-3f);
    EXPECT_LE(at.x, right.x + 1e-3f);
    EXPECT_NEAR(at.y, left.y, 1e-2f);
    // Local height is measured from here because the rise is 100 in the label's own parent space,
    // while the checks above use screen points.
    const float y0 = l->transform()->localPosition().y;
    s.w.StepSeconds(1.6f);
    EXPECT_NEAR(l->transform()->localPosition().y, y0 + 100.0f, 1e-2f);
    EXPECT_NEAR(l->color.a, 0.0f, 1e-4f);
    EXPECT_TRUE(l->gameObject()->activeSelf()) << "stays on, invisible";
}

TEST_F(DamageNumbers, TheFourthNumberTakesOverTheFirstLabelMidFlight) {
    for (int i = 0; i < 3; ++i) pool->ShowDamage({0, 0, 5}, i + 1);
    // Half of the 1.6 s the other waits allow, so the first label is still on its way up when it
    // is reused.
    s.w.StepSeconds(0.8f);
    const float risen = labels[0]->transform()->localPosition().y;
    pool->ShowDamage({0, 0, 5}, 99);
    // Four calls over three labels: k has wrapped past the end and points at the second label, the
    // next to be taken.
    EXPECT_EQ(pool->k, 1);
    EXPECT_EQ(labels[0]->text, "99");
    EXPECT_FLOAT_EQ(labels[0]->color.a, 1.0f) << "the running fade is cancelled";
    const float restarted = labels[0]->transform()->localPosition().y;
    EXPECT_LT(restarted, risen) << "placed at the hit again";
    s.w.StepSeconds(1.6f);
    EXPECT_NEAR(labels[0]->transform()->localPosition().y, restarted + 100.0f, 1e-2f)
        << "one rise of 100, not the rest of the old one on top";
    // Reusing the first label must leave its neighbours alone.
    EXPECT_EQ(labels[1]->text, "2");
}

TEST(GameCameras, TheBaseAndBossViewsAreSwitchedOnAndTheBossViewShakes) {
    CombatWorld s;
    GameObject* run = s.w.Create("RunCamera");
    auto* runCam = run->AddComponent<VirtualCamera>();
    auto* cameras = run->AddComponent<GameCamera>();
    GameObject* base = s.w.Create("BaseCamera");
    base->AddComponent<VirtualCamera>();
    base->SetActive(false);
    GameObject* boss = s.w.Create("BossCamera");
    boss->AddComponent<VirtualCamera>();
    boss->SetActive(false);
    cameras->virtualCamera_2 = base->GetComponent<VirtualCamera>();
    cameras->virtualCamera_3 = boss->GetComponent<VirtualCamera>();
    s.w.Step();
    // The test sets only the second and third cameras; the first has to be found by GameCamera on
    // its own object during the step.
    EXPECT_EQ(cameras->virtualCamera.Get(), runCam);
    cameras->MoveBackCam();
    EXPECT_TRUE(boss->activeSelf());
    EXPECT_FALSE(base->activeSelf());
    cameras->EnableSecondCam();
    EXPECT_TRUE(base->activeSelf());

    const Quat before = boss->transform()->rotation();
    cameras->ShakeCam();
    s.w.StepSeconds(0.1f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared: 1 means unturned, and anything less means the view has moved.
    EXPECT_GT(1.0f - std::abs(glm::dot(before, boss->transform()->rotation())), 0.0f) << "shaking";
    // 0.4 s after the call in total, by which time the shake must have ended and left no leftover
    // turn.
    s.w.StepSeconds(0.3f);
    EXPECT_NEAR(std::abs(glm::dot(before, boss->transform()->rotation())), 1.0f, 1e-5f) << "back where it was";
}

TEST(GameCameras, TheBossViewTurnsToTheNextBossAndHoldsStillWhenTheLastIsGone) {
    CombatWorld s;
    GameObject* run = s.w.Create("RunCamera");
    run->AddComponent<VirtualCamera>();
    auto* cameras = run->AddComponent<GameCamera>();
    GameObject* boss = s.w.Create("BossCamera");
    auto* view = boss->AddComponent<VirtualCamera>();
    boss->transform()->SetPosition({0, 20, -30});
    boss->SetActive(false);
    cameras->virtualCamera_3 = view;
    GameObject* left = s.w.Create("LeftBoss");
    left->transform()->SetPosition({-6, 0, 10});
    GameObject* right = s.w.Create("RightBoss");
    right->transform()->SetPosition({6, 0, 10});
    s.w.Step();
    // Reads the view's state directly. No step runs between the calls below and these checks, so a
    // new target has to show at once.
    auto looking = [&] { return view->State().rotation * Vectors::Forward; };

    cameras->MoveBackCam(left->transform());
    EXPECT_TRUE(boss->activeSelf());
    EXPECT_LT(looking().x, 0.0f) << "turned to the left boss";
    cameras->FrameBoss(right->transform());
    EXPECT_GT(looking().x, 0.0f) << "turned to the next";
    const Vec3 last = looking();
    // Clearing the target must not swing the view back to some default; the direction saved in
    // last is the reference.
    cameras->FrameBoss(nullptr);
    EXPECT_EQ(view->lookAt.Get(), nullptr);
    EXPECT_NEAR(glm::dot(looking(), last), 1.0f, 1e-4f) << "holds the way it looked";
}

}  // namespace
