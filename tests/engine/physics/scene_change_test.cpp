// A scene change with nothing left in the world gives the world's records
// back; whatever comes next works as in a fresh world. Something that stays
// across the change keeps everything as it was.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class SceneChange : public PhysicsTest {
protected:
    void SetUp() override { w.engine().SetScene(0, SceneEntry{"level", nullptr}); }

    // A crowd of balls in a volume, as a busy level has.
    void Crowd(int balls) {
        GameObject* volume = Obj("Crowded", {0, 0, 0});
        Box(volume, {20, 2, 2}, true);
        for (int i = 0; i < balls; ++i) {
            GameObject* ball = Obj("Ball" + std::to_string(i), {-9.0f + 0.5f * static_cast<float>(i), 0, 0});
            Sphere(ball, 0.2f, false);
            Kinematic(ball);
        }
        Step();
    }
};

TEST_F(SceneChange, AnEmptiedWorldGivesItsRecordsBackAndTheNextSceneReportsAsAFreshOne) {
    Crowd(30);
    ASSERT_GE(physics().colliderRecords(), 31u);
    SceneManager::LoadScene(0);
    EXPECT_EQ(physics().colliderRecords(), 0u);

    // The next scene: a moving body, a joint and a trigger, all as before.
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {2, 2, 2}, true);
    Listen(volume);
    GameObject* ball = Obj("Ball", {-3, 0, 0});
    Sphere(ball, 0.5f, false);
    Rigidbody* rb = Kinematic(ball);
    GameObject* rider = Obj("Rider", {-3, 1, 0});
    auto* riderBody = rider->AddComponent<Rigidbody>();
    riderBody->useGravity = false;
    rider->AddComponent<FixedJoint>()->connectedBody = Ref<Rigidbody>(rb);
    EXPECT_EQ(Step(), Lines{});
    rb->MovePosition({-2, 0, 0});
    EXPECT_EQ(Step(), Lines{});
    rb->MovePosition({-1, 0, 0});
    EXPECT_EQ(Step(), (Lines{"Volume enter Ball"}));
    EXPECT_NEAR(rider->transform()->position().x, -1.0f, 1e-4f);
    EXPECT_NEAR(rider->transform()->position().y, 1.0f, 1e-4f);
}

TEST_F(SceneChange, AColliderThatStaysKeepsTheWorldAndItsPairs) {
    GameObject* keeper = Obj("Keeper", {0, 0, 0});
    Box(keeper, {2, 2, 2}, true);
    Listen(keeper);
    DontDestroyOnLoad(keeper);
    GameObject* rider = Obj("Rider", {0, 0, 0});
    Sphere(rider, 0.5f, false);
    Kinematic(rider);
    rider->transform()->SetParent(keeper->transform());
    Crowd(10);
    log.clear();
    const size_t kept = physics().colliderRecords();
    SceneManager::LoadScene(0);
    EXPECT_EQ(physics().colliderRecords(), kept);
    // The rider went with its parent to the kept scene: it stays, it does not enter again.
    EXPECT_EQ(Step(), (Lines{"Keeper stay Rider"}));
}

}  // namespace
}  // namespace physics_test
