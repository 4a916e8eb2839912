/*
 * Checks which handlers a Signal calls: those added more than once, those changed during a call,
 * and those whose subscriber is destroyed. The listeners are components in a TestWorld, so their
 * destruction takes the usual route through the end of a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/signal.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

class Listener : public Component {
public:
    int hits = 0;
    int other = 0;
    // Adds the argument, so with Invoke(1) the total equals the number of calls.
    void OnHit(int n) { hits += n; }
    void OnOther(int n) { other += n; }
};

struct Signals : ::testing::Test {
    TestWorld w;
    Listener* a = nullptr;
    Listener* b = nullptr;
    void SetUp() override {
        TypeRegistry::RegisterComponent<Listener>("Listener");
        a = w.Create("a")->AddComponent<Listener>();
        b = w.Create("b")->AddComponent<Listener>();
    }
};

TEST_F(Signals, HandlerIdentityIsInstanceAndMethod) {
    Signal<int> s;
    s.Add(a, &Listener::OnHit);
    s.Add(a, &Listener::OnHit);  // twice runs twice
    s.Add(a, &Listener::OnOther);
    s.Add(b, &Listener::OnHit);
    s.Invoke(1);
    EXPECT_EQ(a->hits, 2);
    EXPECT_EQ(a->other, 1);
    EXPECT_EQ(b->hits, 1);
    s.Remove(a, &Listener::OnHit);    // one of the two
    s.Remove(b, &Listener::OnOther);  // unknown: nothing
    s.Invoke(1);
    EXPECT_EQ(a->hits, 3);
    EXPECT_EQ(a->other, 2);
    EXPECT_EQ(b->hits, 2);
}

TEST_F(Signals, InvokeRunsOverASnapshot) {
    Signal<int> s;
    int lambdaRuns = 0;
    // Declared before Add because the lambda captures it by reference and needs the token that Add
    // returns only afterwards.
    SignalToken t = 0;
    t = s.Add([&](int) {
        ++lambdaRuns;
        s.Remove(t);
        s.Add(b, &Listener::OnHit);  // added during the call: not run in this call
    });
    s.Add(a, &Listener::OnHit);
    s.Invoke(1);
    EXPECT_EQ(lambdaRuns, 1);
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 0);
    s.Invoke(1);
    EXPECT_EQ(lambdaRuns, 1);
    EXPECT_EQ(b->hits, 1);
}

TEST_F(Signals, DestroyedSubscribersAreSkippedAndClearEmpties) {
    Signal<int> s;
    s.Add(a, &Listener::OnHit);
    int owned = 0;
    // b is passed as the owner: the subscription must end with it, although the lambda never uses
    // b.
    s.Add([&](int) { ++owned; }, b);
    Destroy(a->gameObject());
    Destroy(b->gameObject());
    // Destroy takes effect at the end of the frame, so both listeners still exist until this step.
    w.Step();
    EXPECT_FALSE(s.HasSubscribers());
    s.Invoke(1);  // must not touch freed listeners
    EXPECT_EQ(owned, 0);
    // Without an owner, this one stays subscribed until Clear.
    s.Add([&](int) { ++owned; });
    EXPECT_TRUE(s.HasSubscribers());
    s.Clear();
    EXPECT_FALSE(s.HasSubscribers());
}

}  // namespace
