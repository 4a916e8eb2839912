// Layers and the collision matrix: names, masks, and which pairs they let report.
#include "physics_fixture.h"

#include "engine/core/log.h"

namespace physics_test {
namespace {

// Names layers 8, 9 and 10 and closes two pairs, 8 with itself and 8 with 10, before each test
// body runs. The tests refer to layers by number, so changing a number here means changing their
// cases too.
class LayersTest : public PhysicsTest {
protected:
    LayersTest() {
        PhysicsLayers::SetLayerName(8, "Bullet");
        PhysicsLayers::SetLayerName(9, "Enemy");
        PhysicsLayers::SetLayerName(10, "Copter");
        PhysicsLayers::SetCollision(8, 8, false);
        PhysicsLayers::SetCollision(8, 10, false);
    }
};

TEST_F(LayersTest, NamesMasksAndTheMatrixReadBack) {
    EXPECT_EQ(PhysicsLayers::NameToLayer("Enemy"), 9);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
    // An unknown name gives -1, which must not be used as a shift count for a mask; an unnamed
    // layer gives an empty string.
    EXPECT_EQ(PhysicsLayers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerMask::LayerToName(10), "Copter");
    EXPECT_EQ(LayerMask::LayerToName(11), "");
    EXPECT_EQ(LayerMask::GetMask({"Bullet", "Enemy"}), (1 << 8) | (1 << 9));
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Copter"})).Contains(10));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask({"Copter"})).Contains(9));

    // Emptied first so that the size check below counts only what the next GetMask logs. The
    // unknown name adds no bit, so the mask is still 1 << 9 = 512, and the one message quotes the
    // name.
    Log::ClearCapture();
    EXPECT_EQ(LayerMask::GetMask({"Enemy", "Enmy"}), 1 << 9);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("'Enmy'"), std::string::npos);

    // The matrix is symmetric whichever way round it was set.
    EXPECT_FALSE(PhysicsLayers::GetCollision(10, 8));
    EXPECT_FALSE(PhysicsLayers::GetCollision(8, 10));
    EXPECT_TRUE(PhysicsLayers::GetCollision(9, 8));
    EXPECT_TRUE(PhysicsLayers::GetCollision(31, 0));

    // Reset drops the names and reopens the closed pairs, undoing what the constructor set up.
    PhysicsLayers::Reset();
    EXPECT_EQ(PhysicsLayers::NameToLayer("Enemy"), -1);
    EXPECT_TRUE(PhysicsLayers::GetCollision(8, 10));
}

TEST_F(LayersTest, TheMatrixDecidesWhichPairsReport) {
    struct Case {
        int bulletLayer, targetLayer;
        bool reports;
    };
    // The closed pair 8 and 10 is tried with the trigger on either side. {9, 9} shows that a layer
    // meets itself unless told otherwise, unlike {8, 8}.
    const std::vector<Case> cases = {
        {8, 9, true}, {8, 10, false}, {10, 8, false}, {8, 8, false}, {0, 10, true}, {9, 9, true}, {8, 0, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("layers " + std::to_string(c.bulletLayer) + " and " + std::to_string(c.targetLayer));
        // Cases sit 100 units apart and are switched off when done, so no earlier object can
        // overlap a later one.
        x += 100.0f;
        GameObject* bullet = Obj("Bullet", {x, 0, 0});
        bullet->SetLayer(c.bulletLayer);
        Sphere(bullet, 0.1f, true);
        Kinematic(bullet);
        GameObject* target = Obj("Target", {x, 0, 0});
        target->SetLayer(c.targetLayer);
        Box(target, {1, 1, 1}, false);
        // Only the target has a probe, so a reporting pair gives exactly one line.
        Listen(target);
        EXPECT_EQ(Step(), c.reports ? Lines{"Target enter Bullet"} : Lines{});
        bullet->SetActive(false);
        target->SetActive(false);
    }
}

// Nothing moves in this test, so each exit and enter comes from a changed rule or layer alone, in
// the very next step.
TEST_F(LayersTest, ChangingTheMatrixOrALayerMidOverlapEndsAndRestartsThePair) {
    GameObject* bullet = Obj("Bullet", {0, 0, 0});
    bullet->SetLayer(8);
    Sphere(bullet, 0.1f, true);
    Kinematic(bullet);
    GameObject* enemy = Obj("Enemy", {0, 0, 0});
    enemy->SetLayer(9);
    Box(enemy, {1, 1, 1}, false);
    Listen(enemy);
    EXPECT_EQ(Step(), Lines{"Enemy enter Bullet"});

    PhysicsLayers::SetCollision(8, 9, false);
    EXPECT_EQ(Step(), Lines{"Enemy exit Bullet"});
    // The exit is reported once; a closed pair then stays silent, without stay lines.
    EXPECT_EQ(Step(), Lines{});
    PhysicsLayers::SetCollision(9, 8, true);
    EXPECT_EQ(Step(), Lines{"Enemy enter Bullet"});

    enemy->SetLayer(10);  // copters never meet bullets
    EXPECT_EQ(Step(), Lines{"Enemy exit Bullet"});
    enemy->SetLayer(9);
    EXPECT_EQ(Step(), Lines{"Enemy enter Bullet"});
}

TEST_F(LayersTest, StillObjectsFindTheirPairAgainWhenTheMatrixOpens) {
    // Two colliders that never move: the broadphase must look at them again.
    PhysicsLayers::SetCollision(9, 10, false);
    GameObject* zone = Obj("Zone", {0, 0, 0});
    zone->SetLayer(9);
    Box(zone, {2, 2, 2}, true);
    Listen(zone);
    GameObject* crate = Obj("Crate", {0, 0, 0});
    crate->SetLayer(10);
    Box(crate, {1, 1, 1}, false);
    Kinematic(crate);
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Step(), Lines{});
    PhysicsLayers::SetCollision(9, 10, true);
    EXPECT_EQ(Step(), Lines{"Zone enter Crate"});
}

// Fallen bodies sit on a layer that meets nothing: they cost the broadphase
// nothing, yet queries still find them and they pair again once the matrix opens.
TEST_F(LayersTest, ALayerThatMeetsNothingStaysFindableAndPairsWhenTheMatrixOpens) {
    // Closed against all layers, its own included. Leaving one open would spoil the count of loose
    // colliders below.
    constexpr int kFallen = 11;
    for (int other = 0; other < PhysicsLayers::kCount; ++other) PhysicsLayers::SetCollision(kFallen, other, false);
    // The zone spans y = -1.5 to -0.5 and the limb starts with its bottom at -0.25, so they don't
    // touch yet.
    GameObject* zone = Obj("Zone", {0, -1, 0});
    zone->SetLayer(9);
    Box(zone, {4, 1, 4}, true);
    Listen(zone);
    GameObject* limb = Obj("Limb", {0, 0, 0});
    limb->SetLayer(kFallen);
    Box(limb, {0.5f, 0.5f, 0.5f}, false);
    Dynamic(limb);

    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(physics().stats().looseColliders, 1);
    // The query goes by its mask, not by the matrix. The sphere also reaches the zone, but the
    // mask takes only the limb's layer.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << kFallen),
              std::vector<Collider*>{limb->GetComponent<Collider>()});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.3f, ~(1 << kFallen)).empty());

    // It falls into the zone: nothing hears of it until the layers may meet.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Step(), Lines{});
    // With gravity near 9.81, 21 steps drop the limb about 0.0004 * 9.81 * 231 = 0.91, well inside
    // the zone. It is still inside two steps later, so the exit below comes from the matrix and
    // not from falling out.
    PhysicsLayers::SetCollision(kFallen, 9, true);
    EXPECT_EQ(Step(), Lines{"Zone enter Limb"});
    // One open pair is enough to take the limb out of the loose count; closing it again puts the
    // limb back.
    EXPECT_EQ(physics().stats().looseColliders, 0);
    PhysicsLayers::SetCollision(kFallen, 9, false);
    EXPECT_EQ(Step(), Lines{"Zone exit Limb"});
    EXPECT_EQ(physics().stats().looseColliders, 1);
}

}  // namespace
}  // namespace physics_test
