// Trigger reports: the enter / stay / exit sequence, their order within a step,
// switching off and destroying, and which pairs report at all.
#include "physics_fixture.h"

#include <algorithm>

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BallThroughVolumeEntersStaysEveryStepAndExitsOnce) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {2, 2, 2}, true);
    Listen(volume);
    GameObject* ball = Obj("Ball", {-3, 0, 0});
    Sphere(ball, 0.5f, false);
    // The pair needs a body to report at all, and a kinematic one stays where the test puts it.
    Kinematic(ball);
    // With a listener on both sides each report gives two lines, the volume's first because it was
    // created first.
    Listen(ball);

    // The pair touches while |x| <= 1.5.
    const std::vector<std::pair<float, Lines>> steps = {
        {-3.0f, {}},
        {-2.0f, {}},
        {-1.2f, {"Volume enter Ball", "Ball enter Volume"}},
        {0.0f, {"Volume stay Ball", "Ball stay Volume"}},
        {1.2f, {"Volume stay Ball", "Ball stay Volume"}},
        {1.5f, {"Volume stay Ball", "Ball stay Volume"}},  // touching counts
        {2.0f, {"Volume exit Ball", "Ball exit Volume"}},
        {3.0f, {}},
        {0.5f, {"Volume enter Ball", "Ball enter Volume"}},
    };
    // The rows run in order on the same two objects, so each expectation depends on the row
    // before. The last row is an enter because the ball was outside at 3.0; after a touching row
    // it would be a stay.
    for (const auto& [x, expected] : steps) {
        SCOPED_TRACE("ball at x = " + std::to_string(x));
        ball->transform()->SetPosition({x, 0, 0});
        EXPECT_EQ(Step(), expected);
    }
}

// Handlers a type takes from a base class of its own are handed the reports
// too (types that handle none are passed over).
class InheritingProbe : public Probe {};

TEST_F(PhysicsTest, AHandlerInheritedFromABaseHearsEveryReport) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {2, 2, 2}, true);
    // The derived probe declares no handlers, so every line in the log must have come through
    // those of its base.
    volume->AddComponent<InheritingProbe>()->log = &log;
    GameObject* ball = Obj("Ball", {-3, 0, 0});
    Sphere(ball, 0.5f, false);
    Kinematic(ball);
    EXPECT_EQ(Step(), Lines{});
    ball->transform()->SetPosition({0, 0, 0});
    EXPECT_EQ(Step(), Lines{"Volume enter Ball"});
    EXPECT_EQ(Step(), Lines{"Volume stay Ball"});
    ball->transform()->SetPosition({3, 0, 0});
    EXPECT_EQ(Step(), Lines{"Volume exit Ball"});
}

TEST_F(PhysicsTest, AStepReportsEntersThenStaysThenExitsAndTheEarlierColliderHearsFirst) {
    // Created in this order; the ball goes from inside Leaving and Staying to inside Staying and Entering.
    GameObject* leaving = Obj("Leaving", {-2, 0, 0});
    // Spans x from -3 to -1. The ball starts at -1.25 to -1.75, inside this box and inside
    // Staying, which spans -3 to 3.
    Box(leaving, {2, 2, 2}, true);
    Listen(leaving);
    GameObject* staying = Obj("Staying", {0, 0, 0});
    Box(staying, {6, 2, 2}, true);
    Listen(staying);
    GameObject* ball = Obj("Ball", {-1.5f, 0, 0});
    Sphere(ball, 0.25f, false);
    Kinematic(ball);
    Listen(ball);
    GameObject* entering = Obj("Entering", {2, 0, 0});  // created after the ball: the ball hears first
    Box(entering, {2, 2, 2}, true);
    Listen(entering);

    EXPECT_EQ(Step(), (Lines{"Leaving enter Ball", "Ball enter Leaving", "Staying enter Ball", "Ball enter Staying"}));
    ball->transform()->SetPosition({1.5f, 0, 0});
    // The ball now covers 1.25 to 1.75, inside Entering (1 to 3) and still inside Staying. The
    // enter comes first although its volume was created last: the kind of report decides the order
    // before the age of the colliders does.
    EXPECT_EQ(Step(), (Lines{"Ball enter Entering", "Entering enter Ball", "Staying stay Ball", "Ball stay Staying",
                             "Leaving exit Ball", "Ball exit Leaving"}));
}

// Each way of taking the ball out of the volume while inside: no exit, and a
// fresh enter when it comes back.
struct SwitchCase {
    const char* name;
    std::function<void(GameObject* ball)> off;
    std::function<void(GameObject* ball)> on;
    // When true, no step runs between off and on, so no step ever sees the ball missing.
    bool onInSameFrame;
};

TEST_F(PhysicsTest, SwitchingOffEndsPairsWithoutExitAndSwitchingOnEntersAgain) {
    const std::vector<SwitchCase> cases = {
        {"object switched off", [](GameObject* b) { b->SetActive(false); }, [](GameObject* b) { b->SetActive(true); },
         false},
        {"collider switched off", [](GameObject* b) { b->GetComponent<SphereCollider>()->SetEnabled(false); },
         [](GameObject* b) { b->GetComponent<SphereCollider>()->SetEnabled(true); }, false},
        {"parent switched off", [](GameObject* b) { b->transform()->parent()->gameObject()->SetActive(false); },
         [](GameObject* b) { b->transform()->parent()->gameObject()->SetActive(true); }, false},
        {"off and on again between two steps", [](GameObject* b) { b->SetActive(false); },
         [](GameObject* b) { b->SetActive(true); }, true},
    };
    float x = 0.0f;
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        x += 100.0f;  // each case far from the others
        GameObject* volume = Obj("Volume", {x, 0, 0});
        Box(volume, {2, 2, 2}, true);
        Listen(volume);
        // Every case gets a parent, though only one switches it off, so the setup is the same for
        // all.
        GameObject* holder = Obj("Holder", {x, 0, 0});
        GameObject* ball = Obj("Ball", {x, 0, 0}, holder->transform());
        Sphere(ball, 0.5f, false);
        Kinematic(ball);
        Listen(ball);

        EXPECT_EQ(Step(), (Lines{"Volume enter Ball", "Ball enter Volume"}));
        EXPECT_EQ(Step(), (Lines{"Volume stay Ball", "Ball stay Volume"}));
        c.off(ball);
        // Switching off must end the pair by itself. If pairs were only compared from step to
        // step, the ball would seem never to have left and the next report would be a stay instead
        // of an enter.
        if (c.onInSameFrame) {
            c.on(ball);
        } else {
            EXPECT_EQ(Step(), Lines{});
            // The second quiet step shows that the exit is not merely late.
            EXPECT_EQ(Step(), Lines{});
            c.on(ball);
        }
        EXPECT_EQ(Step(), (Lines{"Volume enter Ball", "Ball enter Volume"}));
        EXPECT_EQ(Step(), (Lines{"Volume stay Ball", "Ball stay Volume"}));
        // The same rule from the other side: the volume goes while the ball is inside, and neither
        // of them hears an exit.
        volume->SetActive(false);
        EXPECT_EQ(Step(), Lines{});
    }
}

TEST_F(PhysicsTest, DestroyedObjectAndDestroyedColliderLeaveWithoutExit) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {4, 2, 2}, true);
    Listen(volume);
    GameObject* a = Obj("A", {-1, 0, 0});
    Sphere(a, 0.5f, false);
    Kinematic(a);
    GameObject* b = Obj("B", {1, 0, 0});
    SphereCollider* bCollider = Sphere(b, 0.5f, false);
    Kinematic(b);
    EXPECT_EQ(Step(), (Lines{"Volume enter A", "Volume enter B"}));

    Destroy(a);
    // Only the collider goes. B keeps its object and its body, which the new collider further down
    // relies on.
    Destroy(bCollider);
    EXPECT_EQ(Step(), (Lines{"Volume stay A", "Volume stay B"}));  // destruction waits for the end of the frame
    // Both are gone by now, and the volume hears no exit for either.
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Step(), Lines{});
    // The object that lost its collider comes back with a new one.
    Sphere(b, 0.5f, false);
    // A new collider makes a new pair, so this is an enter although the object was inside before.
    EXPECT_EQ(Step(), (Lines{"Volume enter B"}));
}

TEST_F(PhysicsTest, HandlersMaySwitchOffAndDestroyDuringTheReport) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {6, 2, 2}, true);
    Probe* volumeProbe = Listen(volume);
    std::vector<GameObject*> balls;
    for (const char* name : {"A", "B", "C"}) {
        // The balls wait at x = 10, outside the volume's -3 to 3, so that all three enter together
        // in one later step.
        GameObject* ball = Obj(name, {10, 0, 0});
        Sphere(ball, 0.5f, false);
        Kinematic(ball);
        Listen(ball);
        balls.push_back(ball);
    }
    // The handler runs while the step is still handing out reports, so the pairs not yet reported
    // must survive what it does to A and B.
    volumeProbe->onReport = [](const char* what, Collider& other) {
        if (std::string(what) != "enter") return;
        if (other.Name() == "A") Destroy(other.gameObject());
        if (other.Name() == "B") other.gameObject()->SetActive(false);
    };
    EXPECT_EQ(Step(), Lines{});
    // Places A, B and C at x = -2, 0 and 2, all inside the volume.
    for (size_t i = 0; i < balls.size(); ++i)
        balls[i]->transform()->SetPosition({-2.0f + 2.0f * static_cast<float>(i), 0, 0});
    // A is destroyed at the end of the frame, so it still hears its own report;
    // B is off at once and hears nothing.
    EXPECT_EQ(Step(),
              (Lines{"Volume enter A", "A enter Volume", "Volume enter B", "Volume enter C", "C enter Volume"}));
    // A and B leave without an exit, even though they were taken out by a handler in the middle of
    // a report.
    EXPECT_EQ(Step(), (Lines{"Volume stay C", "C stay Volume"}));
    // Otherwise the handler would switch B off again as soon as it enters.
    volumeProbe->onReport = nullptr;
    balls[1]->SetActive(true);
    // B was off, so it enters afresh, and its enter comes before the stay of C, which never left.
    EXPECT_EQ(Step(), (Lines{"Volume enter B", "B enter Volume", "Volume stay C", "C stay Volume"}));
}

TEST_F(PhysicsTest, AVolumeSwitchedOffByItsOwnHandlerStopsHearingAtOnce) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {6, 2, 2}, true);
    Probe* probe = Listen(volume);
    // Runs on the very first report, while the volume's report about B is still to come.
    probe->onReport = [volume](const char*, Collider&) { volume->SetActive(false); };
    for (const char* name : {"A", "B"}) {
        GameObject* ball = Obj(name, {0, 0, 0});
        Sphere(ball, 0.5f, false);
        Kinematic(ball);
        Listen(ball);
    }
    // The volume's first handler switches it off: nothing more reaches the
    // volume, while the balls still hear about the contact they made.
    EXPECT_EQ(Step(), (Lines{"Volume enter A", "A enter Volume", "B enter Volume"}));
    // With the volume off the pairs are over, and the balls hear no exit.
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(PhysicsTest, SwitchedOffComponentsStillHearSoTheyCanSwitchThemselvesOn) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {2, 2, 2}, true);
    Probe* sleeper = Listen(volume);
    // Only the probe is switched off; the volume's object and its collider stay active, so the
    // pair still forms.
    sleeper->SetEnabled(false);
    sleeper->onReport = [sleeper](const char*, Collider&) { sleeper->SetEnabled(true); };
    GameObject* ball = Obj("Ball", {0, 0, 0});
    Sphere(ball, 0.5f, false);
    Kinematic(ball);
    EXPECT_EQ(Step(), Lines{"Volume enter Ball"});
    // Shows that the handler really ran and that its change to its own component took hold.
    EXPECT_TRUE(sleeper->enabled());
}

TEST_F(PhysicsTest, HandlersMayCreateManyCollidersWhileReportsGoOut) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {4, 2, 2}, true);
    Probe* probe = Listen(volume);
    std::vector<GameObject*> made;
    probe->onReport = [this, &made](const char* what, Collider& other) {
        // Only the enter of A creates colliders. The enters of B and of the new ones pass through
        // here too and must not create more.
        if (std::string(what) != "enter" || other.Name() != "A") return;
        // Enough new colliders to move the world's own tables mid-report.
        for (int i = 0; i < 300; ++i) {
            GameObject* go = Obj("Made", {0, 0, 0});
            // Small triggers at the origin, well inside the volume. Each has a body, so each makes
            // a reporting pair with it.
            Sphere(go, 0.1f, true);
            Kinematic(go);
            made.push_back(go);
        }
    };
    for (const char* name : {"A", "B"}) {
        GameObject* ball = Obj(name, {0, 0, 0});
        Sphere(ball, 0.5f, false);
        Kinematic(ball);
        Listen(ball);
    }
    // None of the new colliders shows up in this step, and the report about B, still waiting when
    // they were made, arrives intact.
    EXPECT_EQ(Step(), (Lines{"Volume enter A", "A enter Volume", "Volume enter B", "B enter Volume"}));
    Lines next = Step();
    // Counts single lines instead of comparing the whole list, because the listening balls overlap
    // the new colliders too and add lines of their own.
    EXPECT_EQ(std::count(next.begin(), next.end(), "Volume enter Made"), 300);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Volume stay A"), 1);
}

struct PairCase {
    const char* name;
    // Builds the two colliders (A at the origin, B overlapping it).
    std::function<void(PhysicsScene& s, GameObject* a, GameObject* b)> build;
    // True when the pair must give exactly one line, "B enter A"; otherwise the step must be
    // silent.
    bool reports;
};

TEST_F(PhysicsTest, APairReportsOnlyWithATriggerAndABodyOrMover) {
    using S = PhysicsScene;
    // The rule behind the table: at least one side is a trigger, at least one has an enabled body
    // or is a character mover, and the two do not belong to the same body.
    const std::vector<PairCase> cases = {
        {"trigger and solid, no bodies",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, true);
             S::Box(b, {1, 1, 1}, false);
         },
         false},
        {"two triggers, no bodies",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, true);
             S::Sphere(b, 0.5f, true);
         },
         false},
        {"two solids, both with bodies",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, false);
             S::Kinematic(a);
             S::Box(b, {1, 1, 1}, false);
             S::Kinematic(b);
         },
         false},
        {"trigger with a body, solid without",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, true);
             S::Kinematic(a);
             S::Box(b, {1, 1, 1}, false);
         },
         true},
        {"trigger without a body, solid with one",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, true);
             S::Box(b, {1, 1, 1}, false);
             // Without gravity, so the body does not fall while the pair is being tested.
             S::Dynamic(b, false);
         },
         true},
        {"two triggers, one with a body",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, true);
             S::Sphere(b, 0.5f, true);
             S::Kinematic(b);
         },
         true},
        {"the body is on the collider's parent",
         [](S& s, GameObject* a, GameObject* b) {
             // The child takes the name A and the parent gives it up, so the expected line proves
             // that the report names the object with the collider and not the one with the body.
             GameObject* child = s.Obj("A", a->transform()->position(), a->transform());
             a->SetName("Parent");
             S::Sphere(child, 0.5f, true);
             S::Kinematic(a);
             S::Box(b, {1, 1, 1}, false);
         },
         true},
        {"the body is switched off",
         [](S&, GameObject* a, GameObject* b) {
             S::Sphere(a, 0.5f, true);
             // A body that is switched off counts as none, which leaves a trigger and a solid
             // without a body.
             S::Kinematic(a)->SetEnabled(false);
             S::Box(b, {1, 1, 1}, false);
         },
         false},
        {"two colliders of one body",
         [](S& s, GameObject* a, GameObject* b) {
             S::Kinematic(a);
             S::Sphere(a, 0.5f, true);
             // Under A, the box belongs to A's body just like the sphere, and colliders of one
             // body do not report each other.
             b->transform()->SetParent(a->transform());
             S::Box(b, {1, 1, 1}, false);
             (void)s;
         },
         false},
        {"a character mover and a trigger",
         [](S&, GameObject* a, GameObject* b) {
             // The mover gets neither a collider nor a Rigidbody here: it stands in for both.
             a->AddComponent<CharacterMover>();
             S::Box(b, {1, 1, 1}, true);
         },
         true},
        {"a character mover and a solid",
         [](S&, GameObject* a, GameObject* b) {
             // The mover counts as a solid, so without a trigger on the other side nothing is
             // reported.
             a->AddComponent<CharacterMover>();
             S::Box(b, {1, 1, 1}, false);
         },
         false},
    };
    float x = 0.0f;
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        x += 100.0f;
        GameObject* a = Obj("A", {x, 0, 0});
        // Half a unit along x from A, so a unit box here covers x to x + 1 and overlaps A's sphere
        // of radius 0.5.
        GameObject* b = Obj("B", {x + 0.5f, 0, 0});
        c.build(*this, a, b);
        // Only B listens, so a reporting pair gives one line instead of two.
        Listen(b);
        Lines reported = Step();
        if (c.reports) {
            EXPECT_EQ(reported, Lines{"B enter A"});
        } else {
            EXPECT_EQ(reported, Lines{});
        }
        // Step() returns the lines of the whole world, so a pair left on would add its stay to the
        // later cases.
        for (GameObject* go : {a, b}) go->SetActive(false);
    }
}

TEST_F(PhysicsTest, ABodyAddedToAnOverlappingStillPairLetsItReport) {
    // Neither moves, so only a fresh look at the pair can find it.
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {2, 2, 2}, true);
    Listen(volume);
    GameObject* crate = Obj("Crate", {0.5f, 0, 0});
    Box(crate, {1, 1, 1}, false);
    // They overlap, but neither has a body, so the pair is silent. That result must not be kept
    // once a body arrives.
    EXPECT_EQ(Step(), Lines{});
    // The body is the only change; both transforms and both colliders stay as they were.
    Kinematic(crate);
    EXPECT_EQ(Step(), Lines{"Volume enter Crate"});
}

TEST_F(PhysicsTest, TriggerSeesAScaledAndRotatedCollider) {
    GameObject* volume = Obj("Volume", {0, 0, 0});
    Box(volume, {1, 1, 1}, true);
    volume->transform()->SetLocalScale({6, 1, 1});  // spans x in [-3, 3]
    Listen(volume);
    GameObject* stick = Obj("Stick", {0, 0, 2.0f});
    auto* capsule = stick->AddComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    // The height counts the round ends, so the capsule reaches 1 to either side of its centre
    // along its axis.
    capsule->height = 2.0f;
    capsule->direction = 0;  // along x: misses the volume, which ends at z = 0.5
    Kinematic(stick);
    // Lying along x at z = 2, it comes no nearer than z = 1.75.
    EXPECT_EQ(Step(), Lines{});
    // Turned to run along z, its near end reaches z = 2 - 1 = 1... still 0.5 short.
    stick->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_EQ(Step(), Lines{});
    // Twice as long on its own axis (x scale): the end reaches z = 0.
    stick->transform()->SetLocalScale({2, 1, 1});
    // The scale follows the capsule's own axis, not the world's x. Its reach doubles from 1 to 2
    // along z, from the centre at 2 down to 0, past the volume's side at 0.5.
    EXPECT_EQ(Step(), Lines{"Volume enter Stick"});
}

}  // namespace
}  // namespace physics_test
