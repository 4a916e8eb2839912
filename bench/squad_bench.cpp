// A squad of 32 copters of mixed ranks, built from the game's templates, firing
// with double and spread shot at a row of targets for 60 s of game time. One
// iteration is one whole frame: updates, routines, tweens and physics. It counts
// the allocations once every copter has filled its pool and its bullets have
// flown once.
#define COPTERS_COUNT_ALLOCATIONS
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/test_world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/world_text.h"
#include "game/combat/attacker.h"
#include "game/game_types.h"
#include "game/squad/bullet.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/stack_visual_ui.h"
#include "squad_row.h"

using namespace engine;
using Collectible::IncreaceType;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCopters = 32;

// Relies on COPTERS_SOURCE_DIR, a path supplied by the build, so the bench runs from any working
// directory.
std::filesystem::path ContentDir() { return std::filesystem::path(COPTERS_SOURCE_DIR) / "content"; }

// A file that cannot be opened comes back as an empty string; no error is raised here.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names go in first because the pairs below are looked up by name. Copter gets 8, Bullet 9 and so
// on to Gate at 13, the same numbers as the physics.json text in SquadRun's constructor, so change
// both together.
void SetLayers() {
    const char* names[] = {"Copter", "Bullet", "Squad", "Enemy", "Detector", "Gate"};
    for (int i = 0; i < 6; ++i) PhysicsLayers::SetLayerName(8 + i, names[i]);
    // Every pair is switched off before the few wanted ones are switched on, so no collision set
    // earlier or by default survives. Bullets, for instance, meet only enemies.
    for (int a = 0; a < PhysicsLayers::kCount; ++a)
        for (int b = 0; b < PhysicsLayers::kCount; ++b) PhysicsLayers::SetCollision(a, b, false);
    auto on = [](const char* a, const char* b) {
        PhysicsLayers::SetCollision(PhysicsLayers::NameToLayer(a), PhysicsLayers::NameToLayer(b), true);
    };
    on("Copter", "Squad");
    on("Copter", "Copter");
    on("Copter", "Enemy");
    on("Bullet", "Enemy");
    on("Detector", "Gate");
}

// The references bind to world, so world must stay the first member: it is built before them and
// destroyed after the rest. If setup stops early, ok stays false and squad may still be null, so
// callers check ok first.
struct SquadRun {
    TestWorld world{11, kFrame};
    Engine& engine = world.engine();
    PhysicsWorld& physics = world.physics();
    TweenManager& tweens = world.tweens();
    CopterStacking* squad = nullptr;
    std::vector<Copter*> copters;
    // The bull value last seen for each copter, index for index with copters.
    std::vector<int> lastBull;
    long long shots = 0;
    bool ok = false;

    SquadRun() {
        RegisterGameTypes();
        ContentFiles files;
        // The content is handed over as an in-memory set holding just the records and prefabs
        // listed here. A prefab the squad newly needs has to be added to the list below.
        files.files["physics.json"] =
            R"({"layers": {"Default": 0, "Copter": 8, "Bullet": 9, "Squad": 10, "Enemy": 11, "Detector": 12, "Gate": 13}})";
        for (const char* r : {"CopterStatsData", "Materials"})
            files.files[std::string("records/") + r + ".json"] =
                Read(ContentDir() / "records" / (std::string(r) + ".json"));
        for (const char* p : {"Bullet", "PlayerSquad", "Copter0", "Copter1", "Copter2", "Copter3", "Copter4", "Copter5",
                              "Copter6", "Copter7"})
            files.files[std::string("prefabs/") + p + ".json"] =
                Read(ContentDir() / "prefabs" / (std::string(p) + ".json"));
        ContentCheckResult r = LoadContentFiles(files);
        if (!r.ok()) {
            std::fprintf(stderr, "%s", r.Report().c_str());
            return;
        }
        SetLayers();
        physics.SetGravity({0, 0, 0});
        // Room is made up front so that growing the tween store is kept out of the measured
        // frames.
        tweens.Reserve(4096);

        Scene& s = engine.activeScene();
        GameObject* player = s.CreateGameObject("Player");
        GameObject* mover = Instantiate(*Prefabs::Get("PlayerSquad"), player->transform());
        squad = mover->GetComponentInChildren<CopterStacking>(true);
        // A row of targets ahead that never die, so bullets both hit and fly out their lifetime.
        for (int i = 0; i < 12; ++i) {
            GameObject* t = s.CreateGameObject("Target");
            t->SetLayer(PhysicsLayers::NameToLayer("Enemy"));
            // x runs from -16 for i = 0 to -16 + 11 * 2 = 6 for the last target, all at height 1
            // and 25 ahead.
            t->transform()->SetPosition({-16.0f + static_cast<float>(i) * 2.0f, 1, 25});
            auto* a = t->AddComponent<Attacker>();
            // Close to the top of a signed 32-bit int, so a minute of hits cannot bring it to
            // zero.
            a->Health = 2000000000;
            t->AddComponent<SphereCollider>()->radius = 0.8f;
            GameObject* label = s.CreateGameObject("Health", t->transform());
            label->AddComponent<WorldText>();
            label->AddComponent<StackVisualUI>()->needLook = true;
        }
        // One frame runs while the squad has not yet been switched on by this setup, then ten more
        // with it active before copters join.
        engine.Frame(kFrame);
        squad->gameObject()->SetActive(true);
        Frames(10);

        // This runs frames itself: three for each of the 31 joining copters, 93 in all. The slots
        // end up from -15 to 16 around the first copter.
        benchutil::JoinCopterRow(engine, *squad, kCopters, kFrame);
        squad->Increase({IncreaceType::DoubleShot, 0});
        squad->Increase({IncreaceType::SpreadShot, 0});
        squad->Increase({IncreaceType::ShootSpeed, 5});
        // Collected after the joins and upgrades, so the raw pointers describe the squad that is
        // measured. Any merge or failed join leaves a count other than kCopters and clears ok.
        copters = benchutil::LiveCopters(*squad);
        lastBull.resize(copters.size());
        ok = static_cast<int>(copters.size()) == kCopters;
        if (!ok) std::fprintf(stderr, "only %zu copters joined\n", copters.size());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Treats bull as an index that wraps round the pool, and adds how far it moved since the last
    // call. Were the pool 100, going from 98 to 3 would give (3 - 98 + 100) % 100 = 5. A full lap
    // between two calls would count as nothing, so it is called after every frame.
    void CountShots() {
        for (size_t i = 0; i < copters.size(); ++i) {
            int now = copters[i]->bull;
            shots += (now - lastBull[i] + Copter::kPoolSize) % Copter::kPoolSize;
            lastBull[i] = now;
        }
    }
    // Walks every slot of every copter's pool, skipping empty ones; that cost is why the benchmark
    // samples it rather than calling it each frame.
    int InFlight() const {
        int n = 0;
        for (Copter* c : copters)
            for (auto& b : c->bullets) n += b && b->InFlight() ? 1 : 0;
        return n;
    }
};

void BM_SquadFiringFrame(benchmark::State& state) {
    auto run = std::make_unique<SquadRun>();
    if (!run->ok) {
        state.SkipWithError("the squad could not be built");
        return;
    }
    // Warm up: every pool is full and every bullet has flown and hit at least once
    // (100 shots at 8 to 15 a second; about a third of them meet a target).
    for (int i = 0; i < 60 * 40; ++i) {
        // 2400 frames, 40 s of game time. Counting here as well keeps lastBull current, so the
        // first measured frame adds only its own shots.
        run->engine.Frame(kFrame);
        run->CountShots();
    }
    // Only the total is cleared; lastBull must keep its values.
    run->shots = 0;
    std::vector<double> times;
    // Reserved before the allocation count is read, so that push_back in the loop does not show up
    // as an allocation of the game.
    times.reserve(static_cast<size_t>(state.max_iterations));
    long long before = benchutil::Allocations();
    int64_t frames = 0;
    int maxInFlight = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        run->engine.Frame(kFrame);
        // These times cover the frame alone, while the library's own figure also includes the
        // counting below.
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        run->CountShots();
        ++frames;
        // One sample per game second, so a short peak between samples can be missed.
        if (frames % 60 == 0) maxInFlight = std::max(maxInFlight, run->InFlight());
    }
    // Read before the counters are filled in, since adding them allocates too.
    long long allocs = benchutil::Allocations() - before;
    state.counters["game_seconds"] = static_cast<double>(frames) * static_cast<double>(kFrame);
    state.counters["shots"] = static_cast<double>(run->shots);
    state.counters["shots_per_s"] =
        static_cast<double>(run->shots) / (static_cast<double>(frames) * static_cast<double>(kFrame));
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["allocs_per_shot"] =
        run->shots ? static_cast<double>(allocs) / static_cast<double>(run->shots) : 0.0;
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        // With 3600 sorted times this is index 3564, leaving 35 slower or equal frames after it.
        // The index stays below the size for any non-empty list.
        state.counters["p99_frame_us"] = times[times.size() * 99 / 100];
        state.counters["worst_frame_us"] = times.back();
    }
    state.counters["bullets_in_flight_max"] = maxInFlight;
    state.counters["copters"] = static_cast<double>(run->copters.size());
    // The world built from the content goes first, and only then the content itself.
    run.reset();
    UnloadContent();
}
// 3600 frames: 60 s of game time.
BENCHMARK(BM_SquadFiringFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
