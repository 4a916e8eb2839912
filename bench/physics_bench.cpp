// One physics step of a heavy run: N bullets (small trigger spheres on bodies)
// in flight from 50 copters against 300 enemies. The game around it (enemies
// walking, spent bullets relaunched) runs outside the timed part.
#define COPTERS_COUNT_ALLOCATIONS
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// The world, the timed call and the kinematic bullet move all take this step length, so changing
// it also changes how far a bullet travels between contact tests.
constexpr float kDt = 0.02f;
constexpr float kBulletSpeed = 50.0f;   // one unit a step
constexpr float kBulletRange = 200.0f;  // a bullet's 4 s of flight
constexpr float kEnemyField = 60.0f;    // the waves come in close to the squad
constexpr int kCopters = 50;
constexpr int kEnemies = 300;

// Parks its bullet at the first contact, as the game's bullet does.
class BenchBullet : public Component {
public:
    bool hit = false;
    void OnTriggerEnter(Collider&) override { hit = true; }
};

// The world and everything the benchmark moves in it. Game() runs before each OnPhysicsStep: it
// reads the hits the last step left in the bullets, recycles those bullets and sets up the next
// step, so the number in flight stays at bulletCount throughout.
struct Run {
    TestWorld world{7, kDt};
    // This and physics are initialised from world, and members are initialised in declaration
    // order, so world has to stay declared above them.
    Engine& engine = world.engine();
    PhysicsWorld* physics = &world.physics();
    std::vector<Transform*> copters;
    std::vector<Transform*> enemies;
    struct Shot {
        GameObject* go;
        Rigidbody* body;
        BenchBullet* bullet;
        // Index into copters, used to find the launch point again when the bullet is recycled.
        int copter;
    };
    std::vector<Shot> shots;
    bool kinematic;
    long long relaunches = 0;

    // The copters have to be created before the bullets, since each bullet's start is read from
    // the position of its copter.
    Run(int bulletCount, bool kinematicBullets) : kinematic(kinematicBullets) {
        PhysicsLayers::SetLayerName(8, "Bullet");
        PhysicsLayers::SetLayerName(9, "Enemy");
        PhysicsLayers::SetLayerName(10, "Copter");
        PhysicsLayers::SetCollision(8, 8, false);
        // A bullet starts 0.5 in front of its copter, inside the sensor's 0.6 radius. With this
        // pair left on, a fresh bullet would touch its own copter and be recycled at once instead
        // of flying.
        PhysicsLayers::SetCollision(8, 10, false);
        Scene& s = engine.activeScene();
        for (int i = 0; i < kCopters; ++i) {
            GameObject* c = s.CreateGameObject("Copter");
            c->SetLayer(10);
            // The copters stand one unit apart in a row, from x = -24.5 to 24.5.
            c->transform()->SetPosition({static_cast<float>(i) - 24.5f, 1, 0});
            auto* box = c->AddComponent<BoxCollider>();
            box->size = {0.8f, 0.5f, 0.8f};
            box->isTrigger = true;
            auto* rb = c->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            // The merge sensor around each copter.
            GameObject* sensor = s.CreateGameObject("Sensor", c->transform());
            sensor->SetLayer(10);
            auto* sc = sensor->AddComponent<SphereCollider>();
            sc->radius = 0.6f;
            sc->isTrigger = true;
            copters.push_back(c->transform());
        }
        for (int i = 0; i < kEnemies; ++i) {
            GameObject* e = s.CreateGameObject("Enemy");
            e->SetLayer(9);
            e->transform()->SetPosition({Random::Range(-25.0f, 25.0f), 1, Random::Range(5.0f, kEnemyField)});
            auto* cap = e->AddComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            cap->height = 2.0f;
            enemies.push_back(e->transform());
        }
        for (int i = 0; i < bulletCount; ++i) {
            GameObject* b = s.CreateGameObject("Bullet");
            b->SetLayer(8);
            auto* sc = b->AddComponent<SphereCollider>();
            sc->radius = 0.1f;
            sc->isTrigger = true;
            auto* rb = b->AddComponent<Rigidbody>();
            rb->useGravity = false;
            rb->isKinematic = kinematic;
            auto* bullet = b->AddComponent<BenchBullet>();
            // Bullets are dealt round the copters in turn: bullet 53 belongs to copter 3, and 1000
            // bullets give each copter 20.
            int copter = i % kCopters;
            Vec3 from = copters[static_cast<size_t>(copter)]->position();
            // The start positions are spread along the whole flight path, not bunched at the
            // muzzle, so bullets reach the enemies and the end of their range at different steps
            // from the beginning.
            b->transform()->SetPosition(from + Vec3(Random::Range(-0.2f, 0.2f), 0, Random::Range(0.5f, kBulletRange)));
            rb->velocity = {0, 0, kBulletSpeed};
            shots.push_back({b, rb, bullet, copter});
        }
    }

    // The game's part of a step: enemies walk in, spent bullets fire again.
    void Game() {
        for (Transform* e : enemies) {
            Vec3 p = e->position();
            p.z -= 0.1f;
            // An enemy that walks past z = 5 goes to the back of the field with its overshoot
            // kept: 4.95 becomes 59.95. The crowd keeps its size and its spacing.
            if (p.z < 5.0f) p.z += kEnemyField - 5.0f;
            e->SetPosition(p);
        }
        for (Shot& s : shots) {
            Vec3 p = s.go->transform()->position();
            if (s.bullet->hit || p.z > kBulletRange) {
                // The bullet is inactive while it jumps back to its copter. The hit flag is
                // cleared last, after reactivation, so a contact reported during the relaunch
                // can't make it count as spent again.
                s.go->SetActive(false);
                s.go->transform()->SetPosition(copters[static_cast<size_t>(s.copter)]->position() + Vec3(0, 0, 0.5f));
                s.go->SetActive(true);
                s.body->velocity = {0, 0, kBulletSpeed};
                s.bullet->hit = false;
                ++relaunches;
            } else if (kinematic) {
                // A kinematic bullet is moved by a new target each step, one unit ahead (50 *
                // 0.02). A bullet relaunched in this pass skips the branch and stays at its launch
                // point for the coming step.
                s.body->MovePosition(p + Vec3(0, 0, kBulletSpeed * kDt));
            }
        }
    }
};

// Builds a fresh world for each call, and the library may call this several times while it settles
// the iteration count, so the setup and warm-up stay outside the timed loop.
void PhysicsStep(benchmark::State& state, bool kinematic) {
    Run run(static_cast<int>(state.range(0)), kinematic);
    // At one unit a step, 200 steps cover kBulletRange, so the starting spread has given way to
    // the mix of hits and relaunches that the timed steps see.
    for (int i = 0; i < 200; ++i) {  // warm up: every pool and pair list at its working size
        run.Game();
        run.physics->OnPhysicsStep(kDt);
    }
    long long allocs = 0, libraryAllocs = 0, steps = 0, enters = 0, pairs = 0;
    long long relaunchesBefore = run.relaunches;
    std::vector<double> stepTimes;
    // Reserved in advance because the push below happens before the allocation counter is read
    // again: a growing vector would be charged to the physics step.
    stepTimes.reserve(1 << 16);
    for (auto _ : state) {
        state.PauseTiming();
        run.Game();
        long long a0 = benchutil::Allocations();
        uint64_t l0 = PhysicsWorld::LibraryAllocations();
        state.ResumeTiming();
        // Timed separately from the library's own clock, which gives no single-step values for the
        // percentiles and also takes in some of the cost of pausing and resuming.
        auto t0 = std::chrono::steady_clock::now();
        run.physics->OnPhysicsStep(kDt);
        auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        // Once the reserved space is full, further steps are left out of the percentiles but still
        // count in the totals.
        if (stepTimes.size() < stepTimes.capacity())
            stepTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        allocs += benchutil::Allocations() - a0;
        libraryAllocs += static_cast<long long>(PhysicsWorld::LibraryAllocations() - l0);
        enters += run.physics->stats().enters;
        pairs += run.physics->stats().candidatePairs;
        ++steps;
        state.ResumeTiming();
    }
    // Keeps the divisions below valid when the loop ran no steps.
    double n = steps ? static_cast<double>(steps) : 1.0;
    // The machine is shared: the median step says more than the mean.
    if (!stepTimes.empty()) {
        std::sort(stepTimes.begin(), stepTimes.end());
        state.counters["step_median_us"] = stepTimes[stepTimes.size() / 2];
        // The index stays below size() for any non-empty list: 1000 samples give index 900, a
        // single sample gives 0.
        state.counters["step_p90_us"] = stepTimes[stepTimes.size() * 9 / 10];
    }
    state.counters["bullets"] = static_cast<double>(state.range(0));
    state.counters["enters_per_step"] = static_cast<double>(enters) / n;
    state.counters["pairs_tested_per_step"] = static_cast<double>(pairs) / n;
    state.counters["relaunches_per_step"] = static_cast<double>(run.relaunches - relaunchesBefore) / n;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
    state.counters["bullet_lib_allocs_per_step"] = static_cast<double>(libraryAllocs) / n;
}

// These bullets are dynamic and fly by the velocity set at launch; the kinematic variant is moved
// by Game() instead.
void BM_PhysicsStep(benchmark::State& state) { PhysicsStep(state, false); }
void BM_PhysicsStepKinematicBullets(benchmark::State& state) { PhysicsStep(state, true); }

BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepKinematicBullets)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
