// Registration by content name, and copying: every listed field survives a copy.
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, TypesAreRegisteredByTheirContentNames) {
    for (const char* name :
         {"BoxCollider", "SphereCollider", "CapsuleCollider", "CharacterMover", "Rigidbody", "FixedJoint"}) {
        SCOPED_TRACE(name);
        const TypeInfo* t = TypeRegistry::Find(name);
        ASSERT_NE(t, nullptr);
        // Checks that the type has a way to be created, without calling it.
        EXPECT_TRUE(t->create);
    }
}

// Fills one object with every physics component, copies it and compares field by field. Centres
// and radii differ between components, so a value taken from the wrong one would show. A new field
// needs a line in both halves, or a copy that loses it goes unnoticed.
TEST_F(PhysicsTest, ACopyCarriesEveryFieldAndJoinsThePhysics) {
    GameObject* anchor = Obj("Anchor", {0, 0, 0});
    Rigidbody* anchorBody = Kinematic(anchor);

    GameObject* original = Obj("Original", {50, 0, 0});
    auto* sphere = Sphere(original, 0.3f, true);
    sphere->center = {0, 1, 0};
    auto* box = Box(original, {1, 2, 3}, false);
    box->center = {1, 0, 0};
    auto* capsule = original->AddComponent<CapsuleCollider>();
    capsule->center = {0, 0, 2};
    capsule->radius = 0.4f;
    capsule->height = 3.0f;
    capsule->direction = 2;
    capsule->isTrigger = true;
    auto* mover = original->AddComponent<CharacterMover>();
    mover->center = {0, 2, 0};
    mover->radius = 0.7f;
    mover->height = 2.5f;
    mover->slopeLimit = 30.0f;
    mover->minMoveDistance = 0.01f;
    // Added before the joint, which brings a body of its own to an object without one; the other
    // order could leave two.
    auto* rb = original->AddComponent<Rigidbody>();
    rb->mass = 3.0f;
    rb->drag = 0.5f;
    rb->angularDrag = 0.25f;
    rb->useGravity = false;
    rb->isKinematic = true;
    rb->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY;
    auto* joint = original->AddComponent<FixedJoint>();
    joint->connectedBody = anchorBody;

    GameObject* copy = Instantiate(*original);
    auto* s2 = copy->GetComponent<SphereCollider>();
    // Exact comparison, even for floats: a copy does no arithmetic, so no tolerance is needed.
    EXPECT_EQ(s2->center, Vec3(0, 1, 0));
    EXPECT_EQ(s2->radius, 0.3f);
    EXPECT_TRUE(s2->isTrigger);
    auto* b2 = copy->GetComponent<BoxCollider>();
    EXPECT_EQ(b2->center, Vec3(1, 0, 0));
    EXPECT_EQ(b2->size, Vec3(1, 2, 3));
    EXPECT_FALSE(b2->isTrigger);
    auto* c2 = copy->GetComponent<CapsuleCollider>();
    EXPECT_EQ(c2->center, Vec3(0, 0, 2));
    EXPECT_EQ(c2->radius, 0.4f);
    EXPECT_EQ(c2->height, 3.0f);
    EXPECT_EQ(c2->direction, 2);
    EXPECT_TRUE(c2->isTrigger);
    auto* m2 = copy->GetComponent<CharacterMover>();
    EXPECT_EQ(m2->center, Vec3(0, 2, 0));
    EXPECT_EQ(m2->radius, 0.7f);
    EXPECT_EQ(m2->height, 2.5f);
    EXPECT_EQ(m2->slopeLimit, 30.0f);
    EXPECT_EQ(m2->minMoveDistance, 0.01f);
    auto* r2 = copy->GetComponent<Rigidbody>();
    EXPECT_EQ(r2->mass, 3.0f);
    EXPECT_EQ(r2->drag, 0.5f);
    EXPECT_EQ(r2->angularDrag, 0.25f);
    EXPECT_FALSE(r2->useGravity);
    EXPECT_TRUE(r2->isKinematic);
    EXPECT_EQ(r2->constraints, RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    // The anchor lies outside the copied object, so the copy must point at the same body and not
    // at a duplicate.
    EXPECT_EQ(copy->GetComponent<FixedJoint>()->connectedBody.Get(), anchorBody);
    EXPECT_EQ(copy->GetComponents<Rigidbody>().size(), 1u);  // the joint found the copied body

    // The copy is a live collider: a volume around it hears it.
    GameObject* volume = Obj("Volume", {50, 0, 0});
    Box(volume, {10, 10, 10}, true);
    Listen(volume);
    // With the original off, the copy is what remains inside the volume, which spans x = 45 to 55.
    original->SetActive(false);
    Lines lines = Step();
    // Searched for rather than compared as a whole list, since the copy has several colliders that
    // may each add lines.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Volume enter Original(Clone)"), lines.end());
}

TEST(PhysicsWorldLifetime, AWorldMadeLaterTakesInWhatIsAlreadyOn) {
    // A bare engine: a world makes its physics at once.
    Engine e;
    auto step = [&] { e.Frame(kStep); };
    GameObject* volume = e.activeScene().CreateGameObject("Volume");
    PhysicsScene::Box(volume, {2, 2, 2}, true);
    Lines log;
    auto* probe = volume->AddComponent<Probe>();
    probe->log = &log;
    GameObject* ball = e.activeScene().CreateGameObject("Ball");
    PhysicsScene::Sphere(ball, 0.5f, false);
    PhysicsScene::Kinematic(ball);
    // Without a physics world the overlap goes unreported, though both colliders are already on.
    step();
    EXPECT_TRUE(log.empty());
    {
        // The block limits this world's life: it must pick up the existing colliders when made,
        // and it is destroyed at the closing brace while the engine and its objects live on.
        PhysicsWorld physics;
        step();
        EXPECT_EQ(log, Lines{"Volume enter Ball"});
    }
    // Gone again: the components forgot it and nothing reports.
    log.clear();
    step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ball->GetComponent<SphereCollider>()->IsRegistered());
    // Nothing is checked after this; switching a collider off and on only has to work with no
    // physics world there.
    ball->SetActive(false);
    ball->SetActive(true);
}

}  // namespace
}  // namespace physics_test
