// Wave 8 of a long level: 36 enemies of the last layout (health x 8) stand on
// the track ahead of a squad of 32 copters of mixed ranks firing with double
// and spread shot. Whenever one falls the spawner makes another, so the fight
// stays at 36. One iteration is one whole frame: updates, physics, routines
// and tweens. Allocations are counted apart for the frames' own work and for
// the spawner's copies (each new enemy is a copied object tree).
#define COPTERS_COUNT_ALLOCATIONS
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/content/record.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/testing/test_world.h"
#include "engine/tween/tween_manager.h"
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
using Collectible::IncreaceType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCopters = 32;
constexpr int kAlive = 36;
constexpr int kWave = 8;

std::filesystem::path ContentDir() { return std::filesystem::path(COPTERS_SOURCE_DIR) / "content"; }

struct CombatRun {
    TestWorld world{11, kFrame};
    Engine& engine = world.engine();
    PhysicsWorld& physics = world.physics();
    TweenManager& tweens = world.tweens();
    CopterStacking* squad = nullptr;
    EnemySpawner* spawner = nullptr;
    std::vector<Copter*> copters;
    long long made = 0;
    long long spawnAllocations = 0;
    bool ok = false;

    CombatRun() {
        RegisterGameTypes();
        InstallContentSeams();
        ContentCheckResult r = LoadContent(ContentDir());
        if (!r.ok()) {
            std::fprintf(stderr, "%s", r.Report().c_str());
            return;
        }
        // The last layout, the hardest health table.
        LevelManager::_numberOfLevel = 9;
        LevelManager::_passedLevel = 9;
        // Enemies that stand where they are made: only the copters decide who falls.
        Records::Get<EnemyStats>("EnemyStats")->moveSpeed = {0, 0};
        physics.SetGravity({0, -9.81f, 0});
        tweens.Reserve(8192);

        const benchutil::SquadArena arena = benchutil::BuildSquadArena(engine, kFrame);
        squad = arena.squad;
        spawner = arena.spawner;
        Frames(10);

        benchutil::JoinCopterRow(engine, *squad, kCopters, kFrame);
        squad->Increase({IncreaceType::DoubleShot, 0});
        squad->Increase({IncreaceType::SpreadShot, 0});
        Frames(2);
        copters = benchutil::LiveCopters(*squad);
        ok = static_cast<int>(copters.size()) == kCopters;
        if (!ok) std::fprintf(stderr, "only %zu copters joined\n", copters.size());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Tops the fight up to kAlive, counting what the copies allocate.
    void Refill() {
        const long long before = benchutil::Allocations();
        while (static_cast<int>(spawner->_aliveEnemies.size()) < kAlive) {
            if (!spawner->SpawnEnemy(kWave)) break;
            ++made;
        }
        spawnAllocations += benchutil::Allocations() - before;
    }
};

void BM_CombatWave8Frame(benchmark::State& state) {
    auto run = std::make_unique<CombatRun>();
    if (!run->ok) {
        state.SkipWithError("the fight could not be built");
        return;
    }
    // Warm up: pools full, bullets flown, enemies fallen and replaced, ragdolls come and gone.
    for (int i = 0; i < 60 * 30; ++i) {
        run->Refill();
        run->engine.Frame(kFrame);
    }
    run->made = 0;
    run->spawnAllocations = 0;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    long long before = benchutil::Allocations();
    int64_t frames = 0;
    long long aliveSum = 0;
    // Frames in which nobody fell: what the fight itself costs.
    long long quietFrames = 0, quietAllocs = 0, deaths = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run->Refill();
        const size_t alive = run->spawner->_aliveEnemies.size();
        aliveSum += static_cast<long long>(alive);
        const long long a0 = benchutil::Allocations();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        run->engine.Frame(kFrame);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        const size_t fell = alive - run->spawner->_aliveEnemies.size();
        deaths += static_cast<long long>(fell);
        if (fell == 0) {
            ++quietFrames;
            quietAllocs += benchutil::Allocations() - a0;
        }
        state.ResumeTiming();
        ++frames;
    }
    const long long all = benchutil::Allocations() - before;
    const long long frameAllocs = all - run->spawnAllocations;
    state.counters["game_seconds"] = static_cast<double>(frames) * static_cast<double>(kFrame);
    state.counters["enemies_alive_mean"] = static_cast<double>(aliveSum) / static_cast<double>(frames);
    state.counters["enemies_made"] = static_cast<double>(run->made);
    state.counters["allocs_per_frame_besides_copies"] = static_cast<double>(frameAllocs) / static_cast<double>(frames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0.0;
    state.counters["allocs_per_death"] =
        deaths ? static_cast<double>(frameAllocs - quietAllocs) / static_cast<double>(deaths) : 0.0;
    state.counters["allocs_per_enemy_made"] =
        run->made ? static_cast<double>(run->spawnAllocations) / static_cast<double>(run->made) : 0.0;
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_frame_us"] = times[times.size() / 2];
        state.counters["p99_frame_us"] = times[times.size() * 99 / 100];
        state.counters["worst_frame_us"] = times.back();
    }
    state.counters["copters"] = static_cast<double>(run->copters.size());
    run.reset();
    UnloadContent();
}
// 1800 frames: 30 s of game time.
BENCHMARK(BM_CombatWave8Frame)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
