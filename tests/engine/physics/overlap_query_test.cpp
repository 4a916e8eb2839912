// Physics::OverlapSphere: exact edges for every shape, layer masks, triggers,
// the order of results and when moved colliders are seen.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using Builder = std::function<void(PhysicsScene& s, GameObject* go)>;

// One target and whether the query should find it. A null build marks a capsule case: the loop
// then ignores position and takes the distance from found.
struct EdgeCase {
    const char* name;
    Vec3 position;
    Builder build;
    bool found;
};

TEST_F(PhysicsTest, OverlapSphereFindsExactlyWhatTouchesTheQuery) {
    using S = PhysicsScene;
    // With radius 0 the collider is a bare point, so the distance to its centre alone decides.
    auto point = [](float r) { return [r](S&, GameObject* go) { S::Sphere(go, r, false); }; };
    auto box = [](S&, GameObject* go) { S::Box(go, {1, 1, 1}, false); };
    auto turnedBox = [](S&, GameObject* go) {
        S::Box(go, {1, 1, 1}, false);
        go->transform()->SetEulerAngles({0, 45, 0});  // a corner points at the query, 0.7071 from the centre
    };
    auto capsule = [](S&, GameObject* go) {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = 0.25f;
        c->height = 2.0f;
        c->direction = 0;  // along x: its near end is 1 unit from its centre
    };
    auto triggerPoint = [](S&, GameObject* go) { S::Sphere(go, 0.0f, true); };
    // The query has radius 5 about the origin, and the cases sit just inside or outside it. The
    // diagonal point at 5.1 has about 2.94 on each axis, so a test of the query's bounding box
    // would wrongly find it. For the spheres and boxes the near edge is the centre distance less
    // the half size: 5.4 - 0.5 = 4.9 for the first box.
    const std::vector<EdgeCase> cases = {
        {"point at 4.9", {4.9f, 0, 0}, point(0.0f), true},
        {"point at 5.1", {5.1f, 0, 0}, point(0.0f), false},
        {"point on a diagonal at 4.9", Vec3(4.9f / std::sqrt(3.0f)), point(0.0f), true},
        {"point on a diagonal at 5.1", Vec3(5.1f / std::sqrt(3.0f)), point(0.0f), false},
        {"radius 0.1 whose edge is at 4.95", {5.05f, 0, 0}, point(0.1f), true},
        {"radius 0.1 whose edge is at 5.05", {5.15f, 0, 0}, point(0.1f), false},
        {"box face at 4.9", {5.4f, 0, 0}, box, true},
        {"box face at 5.1", {5.6f, 0, 0}, box, false},
        {"turned box corner at 4.9", {4.9f + 0.70710678f, 0, 0}, turnedBox, true},
        {"turned box corner at 5.1", {5.1f + 0.70710678f, 0, 0}, turnedBox, false},
        {"capsule end at 4.9", {0, 0, 0}, nullptr, true},  // placed below
        {"capsule end at 5.1", {0, 0, 0}, nullptr, false},
        {"trigger point at 4.9", {0, 4.9f, 0}, triggerPoint, true},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 pos = c.position;
        Builder build = c.build;
        if (!build) {
            float edge = c.found ? 4.9f : 5.1f;
            // The capsule's end lies half its height, 1 unit, from its centre: a centre at 5.9
            // puts the end at 4.9, and one at 6.1 puts it at 5.1.
            pos = {0, 0, edge + 1.0f};
            build = [capsule](S& s, GameObject* go) {
                capsule(s, go);
                // Set after capsule() has run, because that sets the direction to x.
                go->GetComponent<CapsuleCollider>()->direction = 2;  // along z, toward the query
            };
        }
        GameObject* target = Obj("Target", pos);
        build(*this, target);
        // The turned box is rotated after its collider was added, and a query sees such a change
        // only after a step or a sync.
        Step();
        std::vector<Collider*> found = Physics::OverlapSphere({0, 0, 0}, 5.0f);
        EXPECT_EQ(found.size(), c.found ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so an empty result must be kept from found[0].
        if (c.found && !found.empty()) {
            EXPECT_EQ(found[0]->gameObject(), target);
        }
        // Every case queries the same place, so a target left on would be counted in the next one.
        target->SetActive(false);
    }
}

TEST_F(PhysicsTest, OverlapSphereHonoursTheMaskAndListsInCreationOrder) {
    PhysicsLayers::SetLayerName(9, "Enemy");
    // Created in this order, placed in another.
    const std::vector<std::pair<const char*, float>> enemies = {{"Far", 3.0f}, {"Near", 1.0f}, {"Middle", 2.0f}};
    for (const auto& [name, x] : enemies) {
        GameObject* go = Obj(name, {x, 0, 0});
        go->SetLayer(9);
        Sphere(go, 0.5f, false);
    }
    // Stays on layer 0, so the Enemy mask leaves it out. It is created before Bullet and must be
    // listed before it.
    GameObject* friendly = Obj("Friendly", {0.5f, 0, 0});
    Sphere(friendly, 0.5f, true);
    GameObject* bullet = Obj("Bullet", {0.8f, 0, 0});  // a trigger sphere on a body: kept outside the tree
    bullet->SetLayer(9);
    Sphere(bullet, 0.1f, true);
    Kinematic(bullet);
    Step();

    auto names = [](const std::vector<Collider*>& cs) {
        Lines out;
        for (Collider* c : cs) out.push_back(c->Name());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 5.0f, LayerMask::GetMask({"Enemy"}))),
              (Lines{"Far", "Near", "Middle", "Bullet"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 5.0f)), (Lines{"Far", "Near", "Middle", "Friendly", "Bullet"}));
    // With radius 1, Near reaches in to 0.5 and Bullet to 0.7, while Middle starts at 1.5 and Far
    // at 2.5.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, LayerMask::GetMask({"Enemy"}))), (Lines{"Near", "Bullet"}));
    std::vector<Collider*> reused;
    reused.reserve(8);
    // The mask 1 << 0 selects layer 0 alone. The return value is the number found, and the
    // caller's vector ends up holding just those.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, reused, 1 << 0), 1);
    EXPECT_EQ(names(reused), Lines{"Friendly"});
}

TEST_F(PhysicsTest, QueriesSeeMovesAfterAStepOrASync) {
    GameObject* target = Obj("Target", {0, 0, 0});
    Sphere(target, 0.5f, false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f).size(), 1u);  // placed when switched on
    target->transform()->SetPosition({20, 0, 0});
    // The query still uses the collider's last synced place at the origin, although the transform
    // already reads 20.
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 1.0f).size(), 0u);  // not synced yet
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 1.0f).size(), 1u);
    target->transform()->SetPosition({40, 0, 0});
    Step();
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 0}, 1.0f).size(), 1u);
    // The old place must be empty too: the collider has moved there and left nothing behind.
    EXPECT_EQ(Physics::OverlapSphere({20, 0, 0}, 1.0f).size(), 0u);
    target->SetActive(false);
    // Unlike a move, switching the object off counts at once, with no step or sync between.
    EXPECT_EQ(Physics::OverlapSphere({40, 0, 0}, 1.0f).size(), 0u);
}

// No step or sync is made here, so bounds() has to work from the current transform and collider
// fields.
TEST_F(PhysicsTest, BoundsFollowTheObject) {
    GameObject* go = Obj("Box", {1, 2, 3});
    BoxCollider* box = Box(go, {2, 4, 6}, false);
    box->center = {1, 0, 0};
    go->transform()->SetLocalScale({0.5f, 1, 1});
    Aabb b = box->bounds();
    // The local centre is scaled before it is added to the position: 1 + 1 * 0.5 = 1.5. The x size
    // is likewise 2 * 0.5 = 1, while y keeps its 4.
    EXPECT_NEAR(b.center().x, 1.5f, 1e-5f);
    EXPECT_NEAR(b.size().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.size().y, 4.0f, 1e-5f);
    go->transform()->SetEulerAngles({0, 90, 0});  // x and z swap
    b = box->bounds();
    // The scale acts along the box's own axes before the turn, so the unscaled z size of 6 now
    // lies along x and the halved x size of 1 along z.
    EXPECT_NEAR(b.size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
