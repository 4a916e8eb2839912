// Solid contacts at their edges: a dynamic body a hair inside a solid is pushed
// out, one a hair clear of it is left alone, and so is one the solid does not
// block (layers apart, jointed to it, the same body).
#include "physics_fixture.h"

namespace physics_test {
namespace {

class SolidContactTest : public PhysicsTest {
protected:
    ~SolidContactTest() override { PhysicsLayers::Reset(); }
};

TEST_F(SolidContactTest, ABodyIsPushedOutOnlyOfWhatItEnteredAndWhatBlocksIt) {
    PhysicsLayers::SetLayerName(8, "Ghost");
    PhysicsLayers::SetCollision(8, 0, false);
    enum class Ground { Plain, OtherLayer, JointedTo, OwnChild };
    struct Case {
        const char* name;
        bool box;       // a unit box body, else a sphere of radius 0.5: either rests with its centre at 0.5
        float centreY;  // where it starts, above a ground whose top is at 0
        Ground ground;
        float expectedY;
    };
    const std::vector<Case> cases = {
        {"sphere 0.001 inside", false, 0.499f, Ground::Plain, 0.5f},
        {"sphere 0.2 inside", false, 0.3f, Ground::Plain, 0.5f},
        {"sphere 0.001 clear", false, 0.501f, Ground::Plain, 0.501f},
        {"sphere just touching", false, 0.5f, Ground::Plain, 0.5f},
        {"box 0.001 inside", true, 0.499f, Ground::Plain, 0.5f},
        {"box 0.001 clear", true, 0.501f, Ground::Plain, 0.501f},
        {"sphere inside a ground on a layer it does not meet", false, 0.3f, Ground::OtherLayer, 0.3f},
        {"sphere inside a ground it is jointed to", false, 0.3f, Ground::JointedTo, 0.3f},
        {"sphere inside its own body's child", false, 0.3f, Ground::OwnChild, 0.3f},
    };
    float x = 0.0f;
    struct Placed {
        const Case* c;
        GameObject* go;
    };
    std::vector<Placed> placed;
    for (const Case& c : cases) {
        GameObject* body = Obj(c.name, {x, c.centreY, 0});
        if (c.box) {
            Box(body, {1, 1, 1}, false);
        } else {
            Sphere(body, 0.5f, false);
        }
        Rigidbody* rb = Dynamic(body, false);
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        Transform* groundParent = c.ground == Ground::OwnChild ? body->transform() : nullptr;
        GameObject* ground = Obj(std::string(c.name) + " ground", {x, -0.5f, 0}, groundParent);
        Box(ground, {2, 1, 2}, false);
        if (c.ground == Ground::OtherLayer) body->SetLayer(8);
        if (c.ground == Ground::JointedTo) {
            auto* joint = body->AddComponent<FixedJoint>();
            joint->connectedBody = Kinematic(ground);
        }
        placed.push_back({&c, body});
        x += 10.0f;
    }
    w.Step(3);
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.c->name);
        EXPECT_NEAR(p.go->transform()->position().y, p.c->expectedY, 1e-4f);
    }
}

}  // namespace
}  // namespace physics_test
