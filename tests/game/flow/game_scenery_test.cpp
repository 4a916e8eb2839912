// The game scene's scenery and view as the content has them: the water and
// the buildings by level number, and a camera behind and above the squad that
// keeps the road ahead and the next gates on the screen through the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/prefabs.h"
#include "engine/input/screen.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/camera_brain.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/render/scene/track_road.h"
#include "engine/spline/spline.h"
#include "engine/store/settings_store.h"
#include "game/combat/ragdoll.h"
#include "game/flow/enviroment_controller.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/track/gates_base.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// One row of the table: the stored progress to start from and which of the two sceneries should
// then be on.
struct SceneryCase {
    int layout;
    int passedLevel;
    bool water;
    bool buildings;
};

// GoogleTest finds this by argument type and uses it to name the case in its messages.
void PrintTo(const SceneryCase& c, std::ostream* os) { *os << "level " << c.passedLevel; }

class GameSceneryTest : public ::testing::TestWithParam<SceneryCase> {};

TEST_P(GameSceneryTest, WaterAndBuildingsFollowTheLevelNumber) {
    const SceneryCase c = GetParam();
    copters_test::ContentWorld cw;
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    // Both keys have to be stored before the scene loads, or it would start from the default
    // progress.
    SettingsStore::SetInt("Level", c.layout);
    SettingsStore::SetInt("LevelPassed", c.passedLevel);
    cw.w.engine().LoadScene(1);
    cw.w.Step();
    Scene& s = SceneManager::GetActiveScene();
    auto* env = FindObjectOfType<EnviromentController>();
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(env->_water && env->BUILDINGS);
    EXPECT_EQ(env->_water->activeSelf(), c.water);
    EXPECT_EQ(env->BUILDINGS->activeSelf(), c.buildings);
    // Makes sure the buildings object has content, since an empty one could be switched on and off
    // with nothing to see.
    EXPECT_GT(env->BUILDINGS->transform()->childCount(), 0);
    EXPECT_TRUE(s.Find("Environment/Ground")->activeInHierarchy()) << "there is always ground under the road";
}

// Layout 1 appears as level 2 and again as level 12, so the same layout is checked under two level
// numbers. Levels 1 and 7 cover no scenery and buildings without water.
INSTANTIATE_TEST_SUITE_P(Levels, GameSceneryTest,
                         ::testing::Values(SceneryCase{0, 1, false, false}, SceneryCase{1, 2, true, false},
                                           SceneryCase{6, 7, false, true}, SceneryCase{1, 12, true, false}));

// A fallen enemy goes once it has sunk under the height its prefab names:
// that must be the ground's, and the ground must lie, opaque, under the whole
// of every layout's track, or a body would vanish in sight.
TEST(GameSceneryTest, TheGroundThatHidesFallenEnemiesLiesUnderEveryTrack) {
    copters_test::ContentWorld cw;
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    auto* ragdoll = Prefabs::Get("EnemyRider")->GetComponentInChildren<Ragdoll>(true);
    ASSERT_NE(ragdoll, nullptr);
    for (int layout = 0; layout < 10; ++layout) {
        SCOPED_TRACE(layout);
        SettingsStore::SetInt("Level", layout);
        SettingsStore::SetInt("LevelPassed", layout + 1);
        cw.w.engine().LoadScene(1);
        cw.w.Step();
        Scene& s = SceneManager::GetActiveScene();
        GameObject* ground = s.Find("Environment/Ground");
        ASSERT_NE(ground, nullptr);
        auto* sprite = ground->GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->color.a, 1.0f) << "opaque";
        const Vec3 centre = ground->transform()->position();
        EXPECT_FLOAT_EQ(ragdoll->groundHeight, centre.y);
        EXPECT_NEAR(std::fabs(glm::dot(ground->transform()->forward(), Vec3(0, 1, 0))), 1.0f, 1e-5f) << "level";
        const Spline* track =
            s.Find("Tracks/Track " + std::to_string(layout))->GetComponent<SplineFollower>()->GetSpline();
        ASSERT_NE(track, nullptr);
        // The sprite lies flat: its width runs along x and its height along z.
        for (float d = 0; d <= track->Length(); d += 5.0f) {
            const Vec3 p = track->EvaluatePosition(d) - centre;
            EXPECT_LT(std::fabs(p.x), 0.5f * sprite->size.x - 30.0f) << "at " << d;
            EXPECT_LT(std::fabs(p.z), 0.5f * sprite->size.y - 30.0f) << "at " << d;
            EXPECT_GT(p.y, 0.0f) << "the road is above the ground";
        }
    }
}

// Where a world point falls on the screen: x and y from 0 to 1 when it is on
// it, z the distance in front of the camera.
Vec3 OnScreen(const Vec3& world) { return Camera::main()->WorldToViewportPoint(world); }

bool Visible(const Vec3& viewport) {
    return viewport.z > 0 && viewport.x > 0.02f && viewport.x < 0.98f && viewport.y > 0.02f && viewport.y < 0.9f;
}

TEST(GameCameraTest, BehindAndAboveTheSquadWithTheRoadAndTheNextGatesInView) {
    copters_test::ContentWorld cw;
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    SettingsStore::SetInt("Level", 3);
    SettingsStore::SetInt("LevelPassed", 4);
    cw.w.engine().LoadScene(1);
    cw.w.Step(2);
    Scene& s = SceneManager::GetActiveScene();
    GameObject* layout = s.Find("Level3(Clone)");
    ASSERT_NE(layout, nullptr);
    auto* follower = s.Find("Tracks/Track 3")->GetComponent<SplineFollower>();
    const Spline* track = follower->GetSpline();
    ASSERT_NE(track, nullptr);
    TrackRoad* road = layout->GetComponentInChildren<TrackRoad>();
    ASSERT_NE(road, nullptr);
    ASSERT_GT(road->roadMesh()->vertexCount(), 0) << "the level's road is built";
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* brain = cam->GetComponent<CameraBrain>();
    ASSERT_NE(brain, nullptr);
    ASSERT_NE(brain->ActiveVirtualCamera(), nullptr) << "the brain shows the run camera";

    CopterStacking* squad = FindObjectOfType<Controllers::Controller>()->copterStacking.Get();
    ASSERT_NE(squad, nullptr);
    std::vector<Collectible::GatesBase*> gates = layout->GetComponentsInChildren<Collectible::GatesBase>();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const float here = follower->GetDistance();
        const Vec3 eye = follower->transform()->InverseTransformPoint(cam->transform()->position());
        EXPECT_LT(eye.z, -5.0f) << "behind the squad";
        EXPECT_GT(eye.y, 5.0f) << "above it";
        EXPECT_GT(glm::dot(cam->transform()->forward(), follower->transform()->forward()), 0.8f) << "looking ahead";
        for (float ahead : {8.0f, 20.0f, 40.0f}) {
            const Vec3 p = OnScreen(track->EvaluatePosition(here + ahead));
            EXPECT_TRUE(Visible(p)) << "the road " << ahead << " ahead is off the screen at " << p.x << ", " << p.y;
        }
        // The gates of the next stretch, labels and all.
        int seen = 0;
        for (Collectible::GatesBase* g : gates) {
            const float d = track->Project(g->transform()->position());
            if (d < here + 8.0f || d > here + 40.0f) continue;
            ++seen;
            for (float up : {0.5f, 3.2f}) {
                const Vec3 p = OnScreen(g->transform()->position() + Vec3(0, up, 0));
                EXPECT_TRUE(Visible(p)) << g->gameObject()->Name() << " at " << d << " is off the screen at " << p.x
                                        << ", " << p.y;
            }
        }
        EXPECT_GT(seen, 0) << "a gate comes up within the next stretch";
        // The squad flies over the road, low on the screen below what is coming.
        for (const Ref<Copter>& c : squad->targets) {
            if (!c) continue;
            const Vec3 p = OnScreen(c->transform()->position());
            EXPECT_TRUE(Visible(p));
            EXPECT_LT(p.y, 0.45f);
            EXPECT_GT(c->transform()->position().y - track->EvaluatePosition(here).y, 0.5f) << "above the road";
        }
    };

    check("at the start");
    cw.input.scripted().Tap(Vec2(Screen::width() * 0.5f, Screen::height() * 0.45f));
    cw.w.StepSeconds(1.0f);
    ASSERT_TRUE(follower->IsPlaying());
    ASSERT_FALSE(squad->targets.empty());
    check("as the run starts");
    // Through the bends of the middle of the track, before its last gates.
    for (int i = 0; i < 4; ++i) {
        cw.w.StepSeconds(6.0f);
        check(("mid-run at " + std::to_string(static_cast<int>(follower->GetDistance()))).c_str());
    }
}

}  // namespace
