// What a pool needs from the engine to hand an object out again in place of a
// copy, with everything else going on as if the copy had been made.
#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "engine/tween/tween.h"
#include "probe.h"

using namespace engine;
using enginetest::AddProbe;
using enginetest::Calls;
using enginetest::Probe;

namespace {

using V = std::vector<std::string>;

// The log outlives a single test, so it is emptied before each one.
struct PooledObject : ::testing::Test {
    TestWorld w;
    void SetUp() override { Calls().clear(); }
};

TEST_F(PooledObject, ASwitchOffTakesItsTurnInTheDestroyQueue) {
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    GameObject* c = w.Create("c");
    AddProbe(a, "a");
    AddProbe(b, "b");
    AddProbe(c, "c");
    Probe* driver = AddProbe(w.Create("d"), "d");
    w.Step();
    Calls().clear();
    driver->onUpdate = [&](Probe& self) {
        Destroy(a);
        // Queued between two destructions. The callback must run right after b's OnDisable and
        // before c is touched, which shows one queue worked through in order.
        w.engine().SwitchOffAtEndOfFrame(b, [&] { Calls().push_back("b.given back"); });
        Destroy(c);
        self.onUpdate = nullptr;
    };
    w.Step();
    // Leaves out the driver's own calls and all ticks, so that only the work at the end of the
    // frame is compared.
    std::erase_if(Calls(),
                  [](const std::string& s) { return s.rfind("d.", 0) == 0 || s.find("Update") != std::string::npos; });
    EXPECT_EQ(Calls(), (V{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.given back", "c.OnDisable", "c.OnDestroy"}));
    ASSERT_TRUE(b->IsAlive());
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(PooledObject, AReissuedObjectIsGoneToWhatNamedItButStaysItself) {
    GameObject* go = w.Create("pooled");
    Probe* p = AddProbe(go, "p");
    Ref<Probe> before = p;
    bool ran = false;
    // Linked before Reissue, so the link names the id that p is about to give up.
    Tween::DelayedCall(0.05f, [&] { ran = true; }).SetLink(p);
    p->Reissue();
    // Refs taken earlier go empty although the object lives on; lookups by its present id, and
    // refs made from now on, reach it.
    EXPECT_FALSE(before);
    EXPECT_EQ(Object::Find(p->Id()), p);
    EXPECT_EQ(Ref<Probe>(p).Get(), p);
    // Ten frames are about 0.17 s, well past the delay of 0.05 s, so the call is missing because
    // of the link and not for want of time.
    w.Step(10);
    EXPECT_FALSE(ran) << "a tween linked to the old id ends as with a destroyed object";
}

TEST_F(PooledObject, StampedCreationOrdersSortWhereTheCopyWouldHaveBeen) {
    // Reserved now, stamped on an object made later: it starts before one made in between.
    const uint64_t reserved = w.engine().ReserveCreationOrders(1);
    GameObject* between = w.Create("between");
    // Both objects stay inactive until the orders are stamped, so that neither Start can run
    // before then.
    between->SetActive(false);
    Probe* second = AddProbe(between, "made in between");
    GameObject* pooled = w.Create("pooled");
    pooled->SetActive(false);
    Probe* first = AddProbe(pooled, "pooled");
    EXPECT_EQ(Engine::CreationOrdersOf(*pooled), 1u);
    // Returns the next order after those used: pooled takes one, so the result is reserved + 1.
    EXPECT_EQ(w.engine().StampCreationOrders(*pooled, reserved), reserved + 1);
    EXPECT_LT(first->creationOrder(), second->creationOrder());
    Calls().clear();
    // Switched on in the opposite order to the expected starts, so the result can only follow from
    // the creation orders.
    between->SetActive(true);
    pooled->SetActive(true);
    w.Step();
    std::erase_if(Calls(), [](const std::string& s) { return s.find(".Start") == std::string::npos; });
    EXPECT_EQ(Calls(), (V{"pooled.Start", "made in between.Start"}));
}

TEST_F(PooledObject, SystemsHearOfAnUnloadBeforeAnythingOfTheSceneGoes) {
    struct Watch : EngineSystem {
        Ref<GameObject> watched;
        std::vector<bool> aliveAt;
        // Records whether the object still exists at each notice: true before the unload, false
        // after it.
        void OnSceneUnloading() override { aliveAt.push_back(static_cast<bool>(watched)); }
        void OnSceneUnloaded() override { aliveAt.push_back(static_cast<bool>(watched)); }
    } watch;
    w.engine().AddSystem(&watch);
    w.engine().SetScene(0, {"Next", [](Scene&) {}});
    watch.watched = w.Create("of the old scene");
    w.engine().LoadScene(0);
    w.Step();
    // watch is a local that goes before the fixture's world does, so the engine has to let go of
    // it here.
    w.engine().RemoveSystem(&watch);
    EXPECT_EQ(watch.aliveAt, (std::vector<bool>{true, false}));
}

}  // namespace
