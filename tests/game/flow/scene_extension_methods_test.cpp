/*
 * Checks the static helpers that destroy, copy, switch and list game objects, and the errors they
 * log for missing targets. Each test gets its own TestWorld. Where a test must see an object
 * vanish it holds a Ref, which turns false once the object is destroyed. While the engine is
 * playing, a destruction shows after the world has stepped and not right after the call, so steps
 * stand between the calls and the checks.
 */
#include "game/flow/scene_extension_methods.h"

#include <gtest/gtest.h>

#include "engine/testing/test_world.h"

using namespace engine;
using Game::Scripts::Tools::SceneExtensionMethods;

namespace {

// An empty component that gives the typed helpers something to find, copy and destroy without
// behaviour of its own.
class Marker : public Component {};

struct Utilities : ::testing::Test {
    TestWorld w;
    void SetUp() override { TypeRegistry::RegisterComponent<Marker>("Marker"); }
};

TEST_F(Utilities, DestroyWaitsForTheEndOfTheFrameOrTheDelay) {
    struct Case {
        float delay;
        float aliveAt;  // still there after this much game time
        float goneAt;
    };
    // A delay of -1 has the same expectations as 0: there after the call, gone 0.02 s later. For
    // 0.5 the checks at 0.45 and 0.55 s enclose the due time, with 0.05 s on each side to absorb
    // the frame length.
    for (Case c : {Case{0.0f, 0.0f, 0.02f}, Case{-1.0f, 0.0f, 0.02f}, Case{0.5f, 0.45f, 0.55f}}) {
        Ref<GameObject> go = w.Create("go");
        SceneExtensionMethods::Destroy(go, c.delay);
        EXPECT_TRUE(go) << "not at once, delay " << c.delay;
        // For the undelayed cases no step may run before the second check, because the object goes
        // at the end of the first frame.
        if (c.aliveAt > 0) {
            w.StepSeconds(c.aliveAt);
            EXPECT_TRUE(go) << "delay " << c.delay;
        }
        w.StepSeconds(c.goneAt - c.aliveAt);
        EXPECT_FALSE(go) << "delay " << c.delay;
    }
}

TEST_F(Utilities, MissingTargetsLogTheirErrors) {
    // This Ref once had an object and lost it, unlike the empty ones in the cases below; the
    // helpers must treat both kinds as null.
    Ref<GameObject> gone = w.Create("gone");
    Destroy(gone.Get());
    w.Step();
    ASSERT_FALSE(gone);
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {[&] { SceneExtensionMethods::DestroyGO<Marker>(Ref<Marker>()); }, "Can't destroy null component"},
        {[&] { SceneExtensionMethods::Destroy(gone); }, "Can't destroy null obj"},
        {[&] { SceneExtensionMethods::Destroy(Ref<GameObject>(nullptr), 1.0f); }, "Can't destroy null obj"},
        {[&] { SceneExtensionMethods::DestroyComponent(Ref<Component>()); }, "Can't destroy null obj"},
        {[&] { SceneExtensionMethods::Destroy<Marker>(gone); }, "Can't destroy null obj"},
        {[&] { SceneExtensionMethods::Copy(gone); }, "Null prefab"},
        {[&] { SceneExtensionMethods::Copy<Marker>(Ref<Marker>()); }, "Null prefab"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the count of one covers a single call and shows that no second
        // message follows the expected one.
        Log::ClearCapture();
        c.call();
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.message)) << c.message;
        EXPECT_EQ(Log::Captured().size(), 1u);
    }
}

TEST_F(Utilities, DestroyGOTakesTheWholeObjectDestroyComponentOnlyTheComponent) {
    GameObject* a = w.Create("a");
    Ref<Marker> ma = a->AddComponent<Marker>();
    GameObject* b = w.Create("b");
    Ref<Marker> mb = b->AddComponent<Marker>();
    // The two calls mirror each other: the first is given a component and removes its object, the
    // second is given an object and removes its component, so b outlives mb.
    SceneExtensionMethods::DestroyGO(ma);
    SceneExtensionMethods::Destroy<Marker>(Ref<GameObject>(b));
    w.Step();
    EXPECT_FALSE(Ref<GameObject>(a));
    EXPECT_FALSE(mb);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(Utilities, CopyGoesBesideTheSourceSwitchedAsAskedAndNamed) {
    GameObject* parent = w.Create("parent");
    GameObject* src = w.Create("src", parent->transform());
    // The source's x of 1 and the other parent's y of 5 tell the two kinds of placement apart:
    // keeping the local position gives (1, 5, 0), while keeping the world position would leave y
    // at 0.
    src->transform()->SetLocalPosition({1, 0, 0});
    src->AddComponent<Marker>();
    GameObject* other = w.Create("other");
    other->transform()->SetPosition({0, 5, 0});

    // With no further arguments the copy shares the source's parent, gets "(Clone)" after the name
    // and is switched on.
    GameObject* beside = SceneExtensionMethods::Copy(Ref<GameObject>(src));
    EXPECT_EQ(beside->transform()->parent(), parent->transform());
    EXPECT_EQ(beside->Name(), "src(Clone)");
    EXPECT_TRUE(beside->activeSelf());

    GameObject* off = SceneExtensionMethods::Copy(Ref<GameObject>(src), other->transform(), "named", false);
    EXPECT_FALSE(off->activeSelf());
    EXPECT_EQ(off->Name(), "named");
    EXPECT_EQ(off->transform()->parent(), other->transform());
    EXPECT_FLOAT_EQ(off->transform()->position().x, 1.0f);  // local placement kept
    EXPECT_FLOAT_EQ(off->transform()->position().y, 5.0f);

    // The typed form copies the whole object and returns the component on the copy, hence the
    // check that it sits on another object than src.
    Marker* m = SceneExtensionMethods::Copy<Marker>(Ref<Marker>(src->GetComponent<Marker>()));
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->gameObject(), src);
}

TEST_F(Utilities, SwitchingAndActiveInSceneAndChildren) {
    GameObject* parent = w.Create("parent");
    GameObject* child = w.Create("child", parent->transform());
    Marker* m = child->AddComponent<Marker>();
    // With the parent off, Activate can set just the child's own flag. IsActivate also depends on
    // the parents, so it stays false until the parent is switched on.
    parent->SetActive(false);
    EXPECT_EQ(SceneExtensionMethods::Activate(m), m);
    EXPECT_FALSE(SceneExtensionMethods::IsActivate(m));
    SceneExtensionMethods::Activate(parent);
    EXPECT_TRUE(SceneExtensionMethods::IsActivate(m));
    // Given a component, SetActive switches the object that carries it.
    SceneExtensionMethods::SetActive(m, false);
    EXPECT_FALSE(child->activeSelf());

    GameObject* second = w.Create("second", parent->transform());
    // The list follows the order in which the children were created under the parent, and an
    // object without children gives an empty list.
    auto kids = SceneExtensionMethods::GetChilds(parent);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0], child);
    EXPECT_EQ(kids[1], second);
    EXPECT_TRUE(SceneExtensionMethods::GetChilds(second).empty());
    EXPECT_TRUE(SceneExtensionMethods::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(SceneExtensionMethods::IsNullOrEmpty(""));
    EXPECT_FALSE(SceneExtensionMethods::IsNullOrEmpty("x"));
}

TEST_F(Utilities, OutsidePlayDestroyIsImmediate) {
    // With play off the 5 second delay is ignored and go turns false without a step in between.
    w.engine().SetPlaying(false);
    Ref<GameObject> go = w.Create("go");
    SceneExtensionMethods::Destroy(go, 5.0f);
    EXPECT_FALSE(go);
    // Switched on again so that the world is torn down in the same state as after the other tests.
    w.engine().SetPlaying(true);
}

}  // namespace
