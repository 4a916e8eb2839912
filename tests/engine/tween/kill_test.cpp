/*
 * Checks how tweens end before their time: by handle, by target, with the object they are linked
 * to, on a scene load, and from inside their own callbacks. The tests start tweens, step the world
 * by whole frames (64 to a second, so 16 frames are 0.25 s), end something, then step well past
 * the natural finish. A tween that wrongly survived would show up in that last stretch as a moved
 * value or a callback. Two tests hold on to stale handles while a newer tween occupies the same
 * slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Killing : TweenTest {
    Transform* t = nullptr;
    void SetUp() override {
        TypeRegistry::RegisterComponent<Swatch>("TweenTestSwatch");
        t = Make("mover");
    }
    float X() const { return t->localPosition().x; }
};

TEST_F(Killing, KillStopsWhereItIsWithoutCompleting) {
    bool completed = false, killed = false;
    Tween tw = Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnKill([&] {
        killed = true;
    });
    // A quarter of the linear one-second move, so x is 0.25; the 100 frames after the kill would
    // carry a surviving tween to 1.
    w.Step(16);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(killed);
    w.Step(100);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    EXPECT_FALSE(completed);
}

TEST_F(Killing, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
    int completed = 0, killed = 0;
    Tween tw =
        Tween::LocalMoveX(t, 4.0f, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completed; }).OnKill([&] {
            ++killed;
        });
    w.Step(16);
    // Completing covers both loops, not just the current one: x lands on 0, where the yoyo
    // returns, rather than on 1. The later steps check that the completion is not delivered a
    // second time.
    tw.Kill(true);
    EXPECT_EQ(X(), 0.0f);  // the end of a two-loop yoyo is its start
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    w.Step(100);
    EXPECT_EQ(completed, 1);
}

TEST_F(Killing, KillByTargetEndsOnlyThatTargetsTweens) {
    Transform* other = Make("other");
    bool completed = false;
    Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Tween::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    Tween::LocalMoveX(other, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Bound to the transform, a tween on its game object is another target.
    float v = 0;
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetTarget(t->gameObject());
    w.Step(32);
    EXPECT_TRUE(Tween::IsTweening(t));
    // Counts the move and the scale on t. The mover of the other transform and the value tween
    // bound to the game object are left out, and both go on to reach 1 in the next 32 frames.
    EXPECT_EQ(Tween::Kill(t), 2);
    EXPECT_FALSE(Tween::IsTweening(t));
    w.Step(32);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
    EXPECT_FALSE(completed);
    EXPECT_EQ(other->localPosition().x, 1.0f);
    EXPECT_EQ(v, 1.0f);
    // A target with nothing running gives 0 and is no error.
    EXPECT_EQ(Tween::Kill(t), 0);
}

TEST_F(Killing, KillByTargetCanCompleteInstead) {
    Tween::LocalMoveX(t, 3.0f, 1.0f);
    // After three frames this tween is still inside its five-second delay. Kill with completion
    // counts it all the same and takes the scale to its end value.
    Tween::Scale(t, 2.0f, 1.0f).SetDelay(5.0f);
    w.Step(3);
    EXPECT_EQ(Tween::Kill(t, true), 2);
    EXPECT_EQ(X(), 3.0f);
    EXPECT_EQ(t->localScale(), Vec3(2));
}

TEST_F(Killing, ADestroyedTargetEndsItsTweensSilently) {
    int writes = 0;
    Swatch* swatch = w.Create("swatch")->AddComponent<Swatch>();
    swatch->writes = &writes;
    bool completed = false, updated = false;
    Tween tw = Tween::Fade(swatch, 0.0f, 1.0f);
    Tween::LocalMoveX(swatch->transform(), 1.0f, 1.0f).OnUpdate([&] { updated = true; });
    Tween::Color(swatch, Color::Red(), 1.0f).OnComplete([&] { completed = true; });
    w.Step(10);
    // Without this guard the equality of write counts further down would also hold for a tween
    // that had never written anything.
    ASSERT_GT(writes, 0);
    Destroy(swatch->gameObject());
    w.Step();  // destruction happens at the end of this frame; the tweens still ran in it
    int before = writes;
    // Cleared here because the frame that destroys the object still runs its tweens, which sets
    // the flag legitimately.
    updated = false;
    w.Step(100);  // no crash (the sanitizers watch), no write, no callback
    EXPECT_EQ(writes, before);
    EXPECT_FALSE(updated);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(Killing, ATweenEndsWithTheComponentThatMadeIt) {
    // Callbacks capture their maker: once it is gone they must not run.
    struct Maker : Component {
        float value = 0;
        // Points, like done, at a local of the test that outlives the component, so the test can
        // still read the result once the maker is destroyed. Both must be set before the first
        // step, as the callbacks write through them.
        float* seen = nullptr;
        bool* done = nullptr;
        void Start() override {
            Tween::Value(0.0f, 1.0f, 1.0f, [this](float v) { *seen = value = v; }).OnComplete([this] { *done = true; });
            Tween::DelayedCall(2.0f, [this] { *done = true; });
        }
    };
    float seen = 0;
    bool done = false;
    Maker* maker = w.Create("maker")->AddComponent<Maker>();
    maker->seen = &seen;
    maker->done = &done;
    w.Step(16);
    EXPECT_GT(seen, 0.0f);
    Destroy(maker->gameObject());
    w.Step();
    float last = seen;
    // Far enough to pass the end of the one-second value tween and the two-second delayed call,
    // had either outlived the maker.
    w.Step(200);
    EXPECT_EQ(seen, last);
    EXPECT_FALSE(done);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

// A tween made while a holder is current would end with that holder; SetLink replaces it with
// another object, or with nothing when given null. Destroying the maker must therefore stop
// neither tween, and destroying the linked object must stop just the bound one.
TEST_F(Killing, SetLinkChoosesTheOwnerOrNone) {
    GameObject* keeper = w.Create("keeper");
    GameObject* linked = w.Create("linked");
    float free = 0, bound = 0;
    struct Maker : Component {};
    Maker* maker = w.Create("maker")->AddComponent<Maker>();
    Object* previous = Engine::SetCurrentHolder(maker);  // as if inside the maker's Update
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { free = v; }).SetLink(nullptr);
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float v) { bound = v; }).SetLink(linked);
    // The previous holder has to be put back, or whatever is created later in the test would count
    // as made by a maker about to be destroyed.
    Engine::SetCurrentHolder(previous);
    Destroy(maker->gameObject());
    w.Step(16);
    Destroy(linked);
    w.Step();
    // Read after 17 frames, about a quarter of the way; the next 64 frames would finish the tween
    // if its link did not hold.
    float boundAt = bound;
    w.Step(64);
    EXPECT_EQ(free, 1.0f);  // no owner: runs to the end
    EXPECT_EQ(bound, boundAt);
    EXPECT_LT(bound, 1.0f);
    EXPECT_TRUE(keeper->IsAlive());
}

TEST_F(Killing, AnOldHandleNeverReachesTheTweenThatReusedItsSlot) {
    Tween first = Tween::LocalMoveX(t, 1.0f, kFrame);
    w.Step(2);
    EXPECT_FALSE(first.IsActive());
    Tween second = Tween::LocalMoveY(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Since both handles carry the same slot number, the slot alone cannot tell them apart; the
    // precondition is checked so that the calls below really test a stale handle.
    EXPECT_EQ(second.Id().slot, first.Id().slot);  // the slot was reused
    first.Kill();
    first.Pause();
    // Setters on a dead handle still return something to chain on, but change nothing. A Kill or
    // Pause that got through would keep y from reaching 1.
    first.SetLoops(5).OnComplete([] { FAIL() << "reached the new tween"; });
    w.Step(64);
    EXPECT_EQ(t->localPosition().y, 1.0f);
}

// Uses no fixture because it needs two worlds one after the other. The inner scope ends the first
// before the second is built, while the handle declared outside it lives on.
TEST(KillingAcrossWorlds, AHandleFromAnEarlierWorldReachesNothingInTheNext) {
    Tween old;
    {
        TestWorld earlier{1234, kFrame};  // as before a restart of the game
        old = Tween::LocalMoveY(earlier.Create("t")->transform(), 1.0f, 1.0f);
    }
    TestWorld w{1234, kFrame};
    Transform* t = w.Create("t")->transform();
    Tween mine = Tween::LocalMoveX(t, 1.0f, 1.0f);
    EXPECT_EQ(old.Id().slot, mine.Id().slot);
    old.Kill();
    old.SetLoops(3);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(mine.IsActive());
    EXPECT_FLOAT_EQ(mine.Duration(), 1.0f);
}

TEST_F(Killing, KillingFromInsideCallbacksIsSafe) {
    // Declared empty first so that the callback can capture it by reference; the real handle is
    // assigned before the first update runs.
    Tween self;
    int updates = 0;
    self = Tween::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] {
        if (++updates == 3) self.Kill();
    });
    Transform* other = Make("other");
    Tween::LocalMoveX(other, 1.0f, 1.0f);
    // A completion that kills everything, itself and tweens that have not run this frame.
    Tween::DelayedCall(0.5f, [&] { Tween::KillAll(); });
    w.Step(10);
    EXPECT_EQ(updates, 3);
    // Brings the total to 50 frames, past the delayed call at frame 32, which ends the other mover
    // about halfway along its path.
    w.Step(40);
    float otherAt = other->localPosition().x;
    EXPECT_GT(otherAt, 0.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    w.Step(10);
    EXPECT_EQ(other->localPosition().x, otherAt);
}

TEST_F(Killing, ASceneLoadEndsTheTweensOfItsObjects) {
    w.engine().SetScene(0, SceneEntry{"a", nullptr});
    Tween::LocalMoveX(t, 1.0f, 1.0f);
    bool later = false;
    Tween::DelayedCall(1.0f, [&] { later = true; }).SetLink(nullptr);
    w.Step(2);
    SceneManager::LoadScene(0);
    // Checked right after the load call with no step between, so the tweens of the scene's objects
    // have to be gone by the time it returns.
    EXPECT_EQ(tweens.ActiveCount(), 1);  // only the unbound delayed call is left
    w.Step(64);
    EXPECT_TRUE(later);
}

}  // namespace
