// The biggest fight the game can make, sized by its arguments: copters in the
// squad, enemies kept alive ahead of it (the spawner makes one for each that
// falls), and the copters' firing period in milliseconds (20 is the fastest
// the game allows). Each size runs twice: headless (drawing off, as the bot
// plays) and drawn (drawing on: animations, trails, particles, and every
// fallen enemy's ragdoll falling for its five seconds). One iteration is one
// whole frame of updates, physics, routines and tweens; the GL render step of
// such a scene is measured apart (scene_render_bench).
//
// Counters: median_frame_us, p99_frame_us, enemies_alive_mean, deaths_per_s,
// colliders_mean (what the physics world held), loose_colliders_mean
// (those on layers that meet nothing), median_frame_cpu_us (this thread's
// time: steadier than the wall clock on a shared machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/content/record.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/setup/content_seams.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/testing/test_world.h"
#include "engine/tween/tween_manager.h"
#include "game/art/game_meshes.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/enemy_stats.h"
#include "game/combat/spawn_data.h"
#include "game/flow/level_manager.h"
#include "game/game_types.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "squad_row.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWave = 8;

double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

std::filesystem::path ContentDir() { return std::filesystem::path(COPTERS_SOURCE_DIR) / "content"; }

struct StressFight {
    TestWorld world{17, kFrame};
    Engine& engine = world.engine();
    PhysicsWorld& physics = world.physics();
    CopterStacking* squad = nullptr;
    EnemySpawner* spawner = nullptr;
    std::vector<Copter*> copters;
    int alive = 0;
    bool ok = false;

    StressFight(int copterCount, int enemies, float firePeriod, bool drawn) : alive(enemies) {
        engine.SetDrawsFrames(drawn);
        RegisterGameTypes();
        // The game's models, as the game has them: a fallen body's mesh tells when it is out of sight.
        RegisterGameMeshes();
        InstallContentSeams();
        ContentCheckResult r = LoadContent(ContentDir());
        if (!r.ok()) {
            std::fprintf(stderr, "%s", r.Report().c_str());
            return;
        }
        // The first layout's health table: enemies fall fast, so many ragdolls are down at once.
        LevelManager::_numberOfLevel = 0;
        LevelManager::_passedLevel = 0;
        // Enemies stand where they are made, so the fight stays in front of the squad.
        Records::Get<EnemyStats>("EnemyStats")->moveSpeed = {0, 0};
        physics.SetGravity({0, -9.81f, 0});
        world.tweens().Reserve(16384);

        const benchutil::SquadArena arena = benchutil::BuildSquadArena(engine, kFrame);
        squad = arena.squad;
        spawner = arena.spawner;
        Frames(10);

        // One joins a frame at its final slot, outward on alternating sides;
        // neighbours differ in rank, so nothing merges.
        Transform* row = squad->mover.Get();
        for (int i = 1; i < copterCount; ++i) {
            int k = (i + 1) / 2;
            int slot = i % 2 ? k : -k;
            int rank = ((slot % 5) + 5) % 5;
            GameObject* c = Instantiate(*Prefabs::Get("Copter" + std::to_string(rank)), nullptr);
            c->transform()->SetPosition(row->TransformPoint({static_cast<float>(slot), 1, 0}));
            Frames(3);
        }
        Frames(2);
        for (auto& c : squad->targets)
            if (c) copters.push_back(c.Get());
        // The period a fire-rate gate would give: what the copter's own rate leaves over.
        for (Copter* c : copters)
            c->attackSpeedMult = std::clamp(c->Firerate(), Copter::kMinFirePeriod, Copter::kMaxFirePeriod) - firePeriod;
        ok = static_cast<int>(copters.size()) == copterCount;
        if (!ok) std::fprintf(stderr, "only %zu of %d copters joined\n", copters.size(), copterCount);
    }
    ~StressFight() { UnloadContent(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    void Refill() {
        while (static_cast<int>(spawner->_aliveEnemies.size()) < alive)
            if (!spawner->SpawnEnemy(kWave)) break;
    }
};

void BM_Stress(benchmark::State& state) {
    const int copterCount = static_cast<int>(state.range(0));
    const int enemies = static_cast<int>(state.range(1));
    const float firePeriod = static_cast<float>(state.range(2)) / 1000.0f;
    const bool drawn = state.range(3) != 0;
    auto fight = std::make_unique<StressFight>(copterCount, enemies, firePeriod, drawn);
    if (!fight->ok) {
        state.SkipWithError("the fight could not be built");
        return;
    }
    // Warm up until the pools are full and the first ragdolls have come and gone.
    for (int i = 0; i < 60 * 8; ++i) {
        fight->Refill();
        fight->engine.Frame(kFrame);
    }
    std::vector<double> times, cpu;
    long long aliveSum = 0, deaths = 0, collidersSum = 0, looseSum = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fight->Refill();
        const size_t aliveNow = fight->spawner->_aliveEnemies.size();
        aliveSum += static_cast<long long>(aliveNow);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuUs();
        fight->engine.Frame(kFrame);
        cpu.push_back(ThreadCpuUs() - c0);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        deaths += static_cast<long long>(aliveNow - std::min(aliveNow, fight->spawner->_aliveEnemies.size()));
        collidersSum += fight->physics.stats().colliders;
        looseSum += fight->physics.stats().looseColliders;
        ++frames;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(std::max(1LL, frames));
    std::sort(times.begin(), times.end());
    state.counters["median_frame_us"] = times[times.size() / 2];
    // The machine may be shared: this thread's own time is the steadier figure.
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_frame_cpu_us"] = cpu[cpu.size() / 2];
    state.counters["p99_frame_us"] = times[times.size() * 99 / 100];
    state.counters["enemies_alive_mean"] = static_cast<double>(aliveSum) / n;
    state.counters["deaths_per_s"] = static_cast<double>(deaths) / (n * static_cast<double>(kFrame));
    state.counters["colliders_mean"] = static_cast<double>(collidersSum) / n;
    state.counters["loose_colliders_mean"] = static_cast<double>(looseSum) / n;
    fight.reset();
}

// copters, enemies, firing period (ms), drawn; 10 s of game time each.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int drawn : {0, 1}) {
        b->Args({8, 36, 200, drawn});
        b->Args({32, 100, 60, drawn});
        b->Args({64, 300, 20, drawn});
    }
}
BENCHMARK(BM_Stress)
    ->Apply(Sizes)
    ->ArgNames({"copters", "enemies", "period_ms", "drawn"})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
