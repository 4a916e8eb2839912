/*
 * Steps a TestWorld frame by frame and compares the logged calls of its probes with the order the
 * engine is expected to keep. Probes append "tag.Call" to the shared list behind Calls(), which
 * the fixture empties before each test. Take() returns that list and clears it, so an expectation
 * covers only what happened since the previous one. A probe added to an active object outside a
 * build is woken before its tag is set and logs that set-up as "p", which is why many tests
 * discard the log before the part they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/testing/test_world.h"
#include "probe.h"

using namespace engine;
using enginetest::AddProbe;
using enginetest::Calls;
using enginetest::Probe;

namespace {

struct Lifecycle : ::testing::Test {
    TestWorld w;
    void SetUp() override { Calls().clear(); }
    // Calls() returns a reference to the shared list, so the entries are copied out before it is
    // cleared.
    std::vector<std::string> Take() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, SceneObjectsAwakeAllBeforeAnyStartThenTick) {
    // The tags are set after AddComponent, so mark the build explicitly.
    w.engine().BeginBuilding();
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    AddProbe(a, "a");
    AddProbe(b, "b");
    // Set-up held back since BeginBuilding runs here, object by object in list order: b's Awake
    // comes after a's OnEnable. Start is what waits until every object is awake.
    w.engine().EndBuilding({a, b});
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    w.Step();
    // 1/60 s frames: the first frame has no fixed step yet (0.0167 < 0.02).
    EXPECT_EQ(Take(), (V{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    // The second frame brings the unspent time to 0.0333 s, enough for one fixed step of 0.02 s,
    // and leaves 0.0133 s.
    w.Step();
    EXPECT_EQ(Take(), (V{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, CopyMadeInUpdateIsSetUpDuringTheCopyAndStartsBeforeItsFirstTick) {
    GameObject* src = w.Create("src");
    // Switched off before the probe is added, so the template is never woken. The copy is inactive
    // too, which leaves time to give it its own tag before Awake logs it.
    src->SetActive(false);
    AddProbe(src, "tpl");
    GameObject* spawner = w.Create("spawner");
    Probe* s = AddProbe(spawner, "s");
    bool done = false;
    s->onUpdate = [&](Probe&) {
        // The hook runs in both frames of Step(2); the flag keeps it to one copy.
        if (done) return;
        done = true;
        Calls().push_back("copy-begin");
        GameObject* copy = Instantiate(*src);
        Calls().push_back("copy-end");
        copy->GetComponent<Probe>()->tag = "copy";
        copy->SetActive(true);
        Calls().push_back("after-activate");
    };
    Take();
    w.Step(2);
    auto c = Take();
    // Set-up ran inside the copy step (SetActive), the start came only in the next frame, before its first tick.
    auto pos = [&](const std::string& call) { return std::find(c.begin(), c.end(), call) - c.begin(); };
    // A call that is missing from the log gets position c.size(), which would count as later than
    // everything else. Awake is therefore shown to be present before its position is compared.
    ASSERT_LT(pos("copy.Awake"), static_cast<long>(c.size()));
    EXPECT_LT(pos("copy-end"), pos("copy.Awake"));
    EXPECT_LT(pos("copy.Awake"), pos("after-activate"));
    EXPECT_LT(pos("after-activate"), pos("copy.Start"));
    EXPECT_LT(pos("copy.Start"), pos("copy.Update"));
    EXPECT_LT(pos("s.LateUpdate"), pos("copy.Start"));  // not within the copying frame
}

TEST_F(Lifecycle, FixedStepsComeBeforeUpdateAndScaleWithTime) {
    GameObject* a = w.Create("a");
    AddProbe(a, "a");
    w.Step();
    Take();
    w.SetFrameTime(0.05f);  // 0.0167 left over + 0.05: three whole fixed steps
    w.Step();
    EXPECT_EQ(Take(), (V{"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    // At scale 0 a frame adds no game time, and the 0.0067 s left over is less than a fixed step,
    // so FixedUpdate stays out while Update and LateUpdate still run.
    Time::SetTimeScale(0.0f);
    w.Step();
    EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, OnEnableEachTimeActiveInSceneAndActiveInHierarchyFollowsParents) {
    GameObject* parent = w.Create("parent");
    GameObject* child = w.Create("child", parent->transform());
    AddProbe(child, "c");
    Take();
    parent->SetActive(false);
    // The parent's switch leaves the child's own flag alone; only the state that takes parents
    // into account changes.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    child->SetActive(false);
    child->SetActive(true);
    // The first pair comes from the parent's switch, the second from the child's own. No frame is
    // stepped in between, so these calls are made during SetActive itself, and Awake is not
    // repeated.
    EXPECT_EQ(Take(), (V{"c.OnDisable", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, AnInactiveObjectIsNotSetUpUntilSwitchedOn) {
    GameObject* a = w.Create("a");
    a->SetActive(false);
    AddProbe(a, "a");
    w.Step(3);
    EXPECT_TRUE(Take().empty());
    a->SetActive(true);
    w.Step();
    auto c = Take();
    // Stops the test before the indexing below would read past a shorter log.
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0], "a.Awake");
    EXPECT_EQ(c[1], "a.OnEnable");
    EXPECT_EQ(c[2], "a.Start");
}

TEST_F(Lifecycle, DestroyRunsAtTheEndOfTheFrameAndRefsGoMissing) {
    GameObject* a = w.Create("a");
    GameObject* child = w.Create("child", a->transform());
    AddProbe(a, "a");
    AddProbe(child, "child");
    // One ref names the object itself and the other a component of its child, so both going
    // missing shows that the whole tree went.
    Ref<GameObject> ra = a;
    Ref<Transform> rc = child->transform();
    w.Step();
    Take();
    Probe* killer = AddProbe(w.Create("k"), "k");
    killer->onUpdate = [&](Probe&) {
        // The hook runs again in the later frame, when the ref is already empty and there is
        // nothing left to destroy.
        if (ra) {
            Destroy(ra.Get());
            // Still there for the rest of this frame.
            EXPECT_TRUE(ra);
        }
    };
    w.Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    auto c = Take();
    EXPECT_NE(std::find(c.begin(), c.end(), "a.OnDestroy"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "child.OnDestroy"), c.end());
    w.Step();
    // Only the frame after the destruction is searched for a.Update: in the frame that destroys
    // it, a may still have had its tick.
    c = Take();
    EXPECT_EQ(std::find(c.begin(), c.end(), "a.Update"), c.end());
}

// A tool destroying objects outside a frame: one OnDestroy tears down a second
// tree at once, and the first tree still finishes its own teardown.
TEST_F(Lifecycle, DestroyingATreeFromAnotherTreesOnDestroyFinishesBoth) {
    GameObject* a = w.Create("a");
    GameObject* aChild = w.Create("aChild", a->transform());
    GameObject* b = w.Create("b");
    GameObject* bChild = w.Create("bChild", b->transform());
    // Destroys b's tree in the middle of a's teardown, at a point where aChild may still be
    // waiting for its turn.
    AddProbe(a, "a")->onDestroy = [b](Probe&) { DestroyImmediate(b); };
    AddProbe(aChild, "aChild");
    AddProbe(b, "b");
    AddProbe(bChild, "bChild");
    Ref<GameObject> ra = a, rac = aChild, rb = b, rbc = bChild;
    w.Step();
    Take();
    DestroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rac);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rbc);
    auto c = Take();
    // Exactly one call each: a count of 0 would mean a teardown cut short by the nested one, a
    // count of 2 an object torn down twice.
    for (const char* call : {"a.OnDestroy", "aChild.OnDestroy", "b.OnDestroy", "bChild.OnDestroy"})
        EXPECT_EQ(std::count(c.begin(), c.end(), std::string(call)), 1) << call;
    w.Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, DestroyAfterADelayUsesGameTime) {
    GameObject* a = w.Create("a");
    Ref<GameObject> ra = a;
    Destroy(a, 0.5f);
    // The checks fall at 0.45 s and 0.55 s around a delay of 0.5 s. The margin of 0.05 s is three
    // frames of 1/60 s, so one frame more or less does not decide the result.
    w.StepSeconds(0.45f);
    EXPECT_TRUE(ra);
    w.StepSeconds(0.1f);
    EXPECT_FALSE(ra);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    GameObject* a = w.Create("a");
    Probe* p = AddProbe(a, "a");
    Ref<Probe> rp = p;
    Destroy(p);
    // During play the component goes at the end of a frame, so one has to run before the ref is
    // checked.
    w.Step();
    EXPECT_FALSE(rp);
    EXPECT_TRUE(Ref<GameObject>(a));
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
}

TEST_F(Lifecycle, OutsidePlayDestroyIsImmediate) {
    // Outside play there is no end of frame to wait for: the ref must be empty as soon as Destroy
    // returns, without a Step.
    w.engine().SetPlaying(false);
    GameObject* a = w.Create("a");
    Ref<GameObject> ra = a;
    Destroy(a, 0.0f);
    EXPECT_FALSE(ra);
    w.engine().SetPlaying(true);
}

TEST_F(Lifecycle, DisabledComponentGetsNoTicks) {
    GameObject* a = w.Create("a");
    Probe* p = AddProbe(a, "a");
    w.Step();
    Take();
    // OnDisable is logged by the switch itself. The frame that follows has a fixed step due
    // (0.0167 + 0.0167 > 0.02), so the missing FixedUpdate is as telling as the missing Update.
    p->SetEnabled(false);
    w.Step();
    EXPECT_EQ(Take(), (V{"a.OnDisable"}));
}

TEST_F(Lifecycle, WithoutDrawingWhatOnlyChangesDrawingIsSetUpButNotTicked) {
    w.engine().SetDrawsFrames(false);
    GameObject* a = w.Create("a");
    AddProbe(a, "plain");
    AddProbe<enginetest::DrawingProbe>(a, "drawn");
    GameObject* b = w.Create("b");
    auto* off = AddProbe<enginetest::DrawingProbe>(b, "off");
    GameObject* gone = w.Create("gone");
    AddProbe<enginetest::DrawingProbe>(gone, "gone");
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "p.Awake"), 4);  // woken as added, before the tags
    Take();
    w.Step(2);
    // All four probes get Start, but only the plain one ticks. The first frame has no fixed step
    // and the second has one, hence the single FixedUpdate.
    EXPECT_EQ(Take(), (V{"plain.Start", "drawn.Start", "off.Start", "gone.Start", "plain.Update", "plain.LateUpdate",
                         "plain.FixedUpdate", "plain.Update", "plain.LateUpdate"}));

    // Drawing again: ticks resume, in their places, for what is switched on and still there.
    off->SetEnabled(false);
    // Destroyed while its ticks are suspended, so that resuming must not bring back a component
    // that no longer exists.
    w.engine().Destroy(gone);
    w.Step();
    Take();
    w.engine().SetDrawsFrames(true);
    w.Step();
    // This frame starts with 0.01 s left over and adds 0.0167 s, so one fixed step is due. The
    // drawn probe is back in its place behind the plain one within each phase, not appended after
    // all of them.
    EXPECT_EQ(Take(), (V{"plain.FixedUpdate", "drawn.FixedUpdate", "plain.Update", "drawn.Update", "plain.LateUpdate",
                         "drawn.LateUpdate"}));
    w.engine().SetDrawsFrames(false);
    w.Step();
    EXPECT_EQ(Take(), (V{"plain.FixedUpdate", "plain.Update", "plain.LateUpdate"}));
}

TEST_F(Lifecycle, TicksFollowSwitchesMadeEarlierInTheSameFrame) {
    GameObject* parent = w.Create("parent");
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b", parent->transform());
    Probe* pa = AddProbe(a, "a");
    Probe* pb = AddProbe(b, "b");
    w.Step();
    // Keeps Update and LateUpdate entries only. Fixed steps depend on the time left over from
    // earlier frames and would make the expected lists differ from case to case.
    auto ticks = [&] {
        V out;
        for (const std::string& c : Take())
            if (c.find("Update") != std::string::npos && c.find("Fixed") == std::string::npos) out.push_back(c);
        return out;
    };
    ticks();
    struct Case {
        const char* what;
        std::function<void()> inA;  // run in a's Update, before b's turn
        V expected;
    };
    // The cases build on each other: each starts from the switches the one before it left, so
    // their order matters. For example, "b switched on" needs the b that "b switched off"
    // disabled.
    const std::vector<Case> cases = {
        {"b switched off", [&] { pb->SetEnabled(false); }, {"a.Update", "a.LateUpdate"}},
        {"b switched on", [&] { pb->SetEnabled(true); }, {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"parent off", [&] { parent->SetActive(false); }, {"a.Update", "a.LateUpdate"}},
        {"parent on", [&] { parent->SetActive(true); }, {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"b off itself", [&] { b->SetActive(false); }, {"a.Update", "a.LateUpdate"}},
        {"b moved under an active parent",
         [&] {
             // The case before left b switched off. Here b is switched on, loses its activity
             // again with the parent, and regains it by moving to the top level. All of this
             // happens inside a's Update, so b still gets both ticks of this frame.
             b->SetActive(true);
             parent->SetActive(false);
             b->transform()->SetParent(nullptr);
         },
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
    };
    for (const Case& c : cases) {
        // Acts in one frame only. Clearing the hook destroys the closure that is running, so it
        // comes last and nothing captured may be used after it.
        pa->onUpdate = [&c](Probe& self) {
            c.inA();
            self.onUpdate = nullptr;
        };
        w.Step();
        EXPECT_EQ(ticks(), c.expected) << c.what;
    }
}

TEST_F(Lifecycle, ADestroyedComponentNeverTicksAgainWhileNewOnesDo) {
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    Probe* pa = AddProbe(a, "a");
    AddProbe(b, "b");
    w.Step();
    Take();
    // b is destroyed at the end of a frame in which others come, and more come
    // the next: the new ones tick from their first frame on, b never again.
    pa->onUpdate = [&](Probe& self) {
        Destroy(b);
        AddProbe(w.Create("c"), "c");
        self.onUpdate = nullptr;
    };
    w.Step();
    // Drops the frame in which b was destroyed, since b may still tick there; the counts below
    // cover the next three frames only.
    Take();
    AddProbe(w.Create("d"), "d");
    w.Step(3);
    V seen = Take();
    // rfind with position 0 matches only at the start of the text, so this counts the ticks of b
    // and ignores its other calls.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](const std::string& c) {
                                return c.rfind("b.", 0) == 0 && c.find("Update") != std::string::npos;
                            }),
              0);
    // c was added during the previous frame and d just before these three, so both must tick in
    // each of them.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "c.LateUpdate"), 3);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "d.LateUpdate"), seen.end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "d.Update"), 3);
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactiveAndLooksInParentsAndChildren) {
    // Made first, so a search that ignored the active state could come upon this probe before the
    // kid's.
    GameObject* off = w.Create("off");
    AddProbe(off, "off");
    off->SetActive(false);
    GameObject* on = w.Create("on");
    GameObject* kid = w.Create("kid", on->transform());
    Probe* pk = AddProbe(kid, "kid");
    EXPECT_EQ(FindObjectOfType<Probe>(), pk);
    EXPECT_EQ(on->GetComponentInChildren<Probe>(), pk);
    // The upward search begins at the object itself, so kid finds its own transform and not that
    // of its parent.
    EXPECT_EQ(kid->GetComponentInParent<Transform>(), kid->transform());
    EXPECT_EQ(on->GetComponentInChildren<Probe>(), pk);
    // An inactive object hides even its own component from the search, unless the argument true
    // asks for inactive ones as well.
    EXPECT_EQ(off->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(off->GetComponentInChildren<Probe>(true), nullptr);
}

}  // namespace
