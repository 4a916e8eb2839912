/*
 * Steps a test world through time and checks how particle systems and trails fill, age and empty.
 * Components are added and configured first, and the settings take effect when the world next
 * steps: Step runs a single frame, StepSeconds a span of time. Expected values are mostly worked
 * out from a particle's own age or from the number of frames run, so frame rounding does not upset
 * them.
 */
#include <gtest/gtest.h>

#include "engine/render/scene/particle_system.h"
#include "engine/render/scene/render_types.h"
#include "engine/render/scene/trail_renderer.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    // Runs before every test in the same process, so registration has to tolerate being repeated.
    void SetUp() override { RegisterRenderTypes(); }
    ParticleSystem* Burst(int count, float lifetime, bool on = true) {
        GameObject* go = w.Create("fx");
        go->SetActive(on);
        auto* p = go->AddComponent<ParticleSystem>();
        // A single burst of `count` particles at time 0 of the cycle. Setting it after
        // AddComponent is early enough, because emission waits for the next step.
        p->bursts = {{0.0f, count}};
        p->startLifetime = lifetime;
        p->startColor = Color(1, 0.5f, 0, 1);
        return p;
    }
    TestWorld w;
};

TEST_F(EffectsTest, ABurstEmitsThenItsParticlesDie) {
    ParticleSystem* p = Burst(12, 0.5f);
    EXPECT_EQ(p->particleCount(), 0);  // born on the next step, wherever the emitter is then
    p->transform()->SetPosition({0, 3, 0});
    w.Step();
    ASSERT_EQ(p->particleCount(), 12);
    for (const Particle& q : p->particles()) {
        EXPECT_EQ(q.startColor, Color(1, 0.5f, 0, 1));
        // Newborn particles sit exactly on the emitter: at speed 5 even one frame of movement
        // would break this tolerance, so a particle is not advanced in the step that creates it.
        EXPECT_NEAR(glm::length(q.position - Vec3(0, 3, 0)), 0.0f, 1e-5f);
    }
    w.StepSeconds(0.25f);
    EXPECT_EQ(p->particleCount(), 12);
    const Particle& q = p->particles()[0];
    // Measured against the particle's own age: at age 0.25 it should be 1.25 from the emitter,
    // with alpha 1 - 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(glm::length(q.position - Vec3(0, 3, 0)), 5.0f * q.age, 1e-3f);  // start speed 5
    EXPECT_NEAR(q.color.a, 1.0f - q.age / 0.5f, 1e-4f);                         // fading out
    // About 0.55 seconds have now passed, more than the lifetime of 0.5, so the whole burst is
    // gone.
    w.StepSeconds(0.3f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->IsEmitting());  // the one-second cycle is not over yet
    // This takes the total past one second, the end of the cycle. With emission over and no
    // particles alive, the system stops playing.
    w.StepSeconds(0.5f);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(EffectsTest, RateAndLoopingAndGravity) {
    GameObject* go = w.Create("smoke");
    auto* p = go->AddComponent<ParticleSystem>();
    p->rateOverTime = 30;
    p->startLifetime = 10;
    p->startSpeed = 0;
    p->gravityModifier = 1;
    p->duration = 0.5f;
    p->looping = true;
    p->Play();
    w.StepSeconds(1.0f);
    // 30 a second for one second, give or take a frame. The span covers two cycles of 0.5 seconds,
    // so without looping only about 15 would appear; the lifetime of 10 keeps any from dying.
    EXPECT_NEAR(p->particleCount(), 30, 1);
    EXPECT_TRUE(p->IsEmitting());
    const Particle& first = p->particles()[0];
    // The start speed is zero, so all the velocity comes from gravity over the particle's age.
    EXPECT_NEAR(first.velocity.y, -9.81f * first.age, 1e-3f);
    p->Stop();
    int left = p->particleCount();
    w.StepSeconds(0.5f);
    EXPECT_EQ(p->particleCount(), left);  // stopping only ends emission
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(EffectsTest, SwitchingOffAndOnRestartsAndPlaysChildren) {
    ParticleSystem* p = Burst(5, 2.0f);
    GameObject* sparks = w.Create("sparks", p->transform());
    // Kept inactive while the component is added and set up, so playOnAwake is already false when
    // the object is first switched on.
    sparks->SetActive(false);
    auto* child = sparks->AddComponent<ParticleSystem>();
    child->bursts = {{0.0f, 3}};
    child->playOnAwake = false;
    sparks->SetActive(true);
    w.Step();
    EXPECT_EQ(p->particleCount(), 5);
    EXPECT_EQ(child->particleCount(), 0);
    p->gameObject()->SetActive(false);
    // Switching the object off drops its particles at once, without a step.
    EXPECT_EQ(p->particleCount(), 0);
    p->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(p->particleCount(), 5);  // a fresh burst, not ten
    p->Play();                         // with its children
    w.Step();
    EXPECT_EQ(child->particleCount(), 3);
    // Play starts a new cycle but keeps what is alive: five particles with a lifetime of 2 seconds
    // plus a new burst of five.
    EXPECT_EQ(p->particleCount(), 10);
}

TEST_F(EffectsTest, ParticlesLeaveTheGamesRandomSequenceAlone) {
    Random::InitState(99);
    float a = Random::value(), b = Random::value();
    // Seeding again replays the sequence from its start. If the 50 births in between drew from the
    // same generator, the values read afterwards would no longer match a and b.
    Random::InitState(99);
    ParticleSystem* p = Burst(50, 1.0f);
    w.Step();
    ASSERT_EQ(p->particleCount(), 50);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::value(), b);
}

TEST_F(EffectsTest, ATrailKeepsRecentPointsAndClears) {
    GameObject* go = w.Create("bullet");
    auto* t = go->AddComponent<TrailRenderer>();
    t->time = 0.5f;
    t->minVertexDistance = 0.05f;
    // Each frame moves 0.1, more than minVertexDistance, so every frame adds a point.
    for (int i = 1; i <= 30; ++i) {
        go->transform()->SetPosition({0, 0, 0.1f * i});
        w.Step();
    }
    // Half a second at 60 frames a second: about 30 points, the newest where it is.
    EXPECT_GE(t->positionCount(), 29);
    EXPECT_LE(t->positionCount(), 31);
    EXPECT_NEAR(t->GetPosition(t->positionCount() - 1).z, 3.0f, 1e-5f);
    w.StepSeconds(0.25f);  // standing still: nothing new, the old ones age out
    // Half of the 0.5-second window has passed, so about 15 of the 30 points remain; 17 leaves
    // room for rounding.
    EXPECT_LE(t->positionCount(), 17);
    // Points age out from the front: the oldest survivor dates from around frame 15, near z = 1.5.
    EXPECT_GT(t->GetPosition(0).z, 1.0f);
    t->Clear();
    EXPECT_EQ(t->positionCount(), 0);
    go->transform()->SetPosition({5, 0, 0});
    w.Step();
    EXPECT_EQ(t->positionCount(), 1);
    EXPECT_EQ(t->GetPosition(0), Vec3(5, 0, 0));
    t->emitting = false;
    go->transform()->SetPosition({6, 0, 0});
    w.Step();
    // The move of one unit would have added a point; with emitting off only the earlier one is
    // left, still too young to expire.
    EXPECT_EQ(t->positionCount(), 1);
}

}  // namespace
