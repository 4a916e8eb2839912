// The base's visual effects on the real content: the carrier's walk drives its
// animation state, and the shrubs at a zone's approach bow as it passes.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/procedural_walk.h"
#include "engine/ui/joystick.h"
#include "game/base/upgradable_player.h"
#include "game/fx/animations_controller.h"
#include "game/fx/effector_val.h"
#include "game/fx/object_scale_effector_deformer.h"
#include "tests/game/flow/content_world.h"

using namespace engine;
using copters_test::ContentWorld;

namespace {

GameObject* Find(const std::string& path) { return SceneManager::GetActiveScene().Find(path); }

TEST(BaseEffectsTest, TheCarriersWalkRunsItsAnimationAndBowsTheShrubsItPassesOnly) {
    ContentWorld c;
    ASSERT_TRUE(c.loaded.ok()) << c.loaded.Report();
    c.w.engine().LoadScene(1);
    c.w.Step(2);

    GameObject* landing = Find("Base/Site/Landing");
    ASSERT_NE(landing, nullptr);
    auto* anim = landing->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(landing->GetComponent<AnimationsController>(), nullptr);
    ASSERT_NE(landing->GetComponent<EffectorVal>(), nullptr);
    auto* walk = landing->GetComponent<ProceduralWalk>();
    ASSERT_NE(walk, nullptr);
    for (const char* zone : {"WinBonus", "EnemyKillBonus", "OfflineBonus", "FreemoneyZone_1", "FreemoneyZone_2"})
        EXPECT_NE(Find(std::string("Base/Site/Zone") + zone + "/Shrubs")->GetComponent<ObjectScaleEffectorDeformer>(),
                  nullptr)
            << zone;

    // The hand-over, as the arrival makes it, with a plain body.
    GameObject* joystickObject = Find("UI/Joystick");
    joystickObject->SetActive(true);
    GameObject* body = c.w.Create("Body");
    body->transform()->SetParent(landing->transform(), false);
    auto* carrier = landing->AddComponent<UpgradablePlayer>();
    carrier->SetupCharacter(joystickObject->GetComponent<Joystick>(), 5, body->transform(), nullptr, nullptr);
    carrier->StartPlayerMove();
    c.w.Step(2);

    Transform* near = Find("Base/Site/ZoneWinBonus/Shrubs/Shrub0")->transform();
    Transform* across = Find("Base/Site/ZoneWinBonus/Shrubs/Shrub1")->transform();
    Transform* farZone = Find("Base/Site/ZoneOfflineBonus/Shrubs/Shrub0")->transform();
    const Vec3 nearStart = near->localScale();
    const Vec3 acrossStart = across->localScale();
    const Vec3 farStart = farZone->localScale();
    EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);

    // Walk to just beside the near shrub; the animation runs the whole way.
    const Vec2 centre{540, 960};
    c.input.scripted().Press(centre);
    c.w.Step();
    Vec3 target = near->position();
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        Vec3 d = target - carrier->transform()->position();
        d.y = 0;
        if (Vectors::Magnitude(d) < 0.4f) {
            arrived = true;
            break;
        }
        const Vec3 n = Vectors::Normalized(d);
        c.input.scripted().Drag(centre + Vec2(n.x, n.z) * 120.0f);
        c.w.Step();
        if (i > 2) {
            ASSERT_EQ(anim->GetFloat("Speed"), 1.0f) << "frame " << i;
        }
    }
    ASSERT_TRUE(arrived);
    EXPECT_GT(walk->gait(), 0.5f) << "the body swings while it runs";
    c.input.scripted().Release();
    c.w.Step();
    EXPECT_EQ(anim->GetFloat("Speed"), 0.0f) << "stopped: idle";
    c.w.StepSeconds(1.0f);
    EXPECT_LT(walk->gait(), 0.01f);

    // The shrub beside the carrier is squashed and spread; the one across the
    // path (over 3 units away) and another zone's stay as they were.
    EXPECT_LT(near->localScale().y, nearStart.y - 0.2f);
    EXPECT_GT(near->localScale().x, nearStart.x + 0.05f);
    EXPECT_EQ(across->localScale(), acrossStart);
    EXPECT_EQ(farZone->localScale(), farStart);

    // Walking away lets it stand up again.
    c.input.scripted().Press(centre);
    c.w.Step();
    for (int i = 0; i < 60; ++i) {
        c.input.scripted().Drag(centre + Vec2(0, -120));
        c.w.Step();
    }
    c.input.scripted().Release();
    c.w.StepSeconds(1.0f);
    EXPECT_NEAR(near->localScale().y, nearStart.y, 1e-3f);
}

}  // namespace
