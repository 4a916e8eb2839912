// One frame with 10,000 active components and 2,000 waiting routines.
#define COPTERS_COUNT_ALLOCATIONS
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// One float addition per Update, so the frame time is mostly the engine's cost of calling
// components.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
};

class Waiter : public Component {
public:
    int wakes = 0;
    // Never finishes, so the number of active routines stays constant while the frames are
    // measured.
    Routine Loop(float period) {
        for (;;) {
            co_await Seconds(period);
            ++wakes;
        }
    }
    // Periods run from 0.05 to 0.099 s, about 3 to 6 frames, so the wakes spread over frames
    // instead of all landing on one. A creation order of 123 gives 23, so 0.073 s.
    void Start() override { StartRoutine(Loop(0.05f + 0.001f * static_cast<float>(creationOrder() % 50))); }
};

void BM_CoreFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Engine e;
    TypeRegistry::RegisterComponent<Spinner>("Spinner");
    TypeRegistry::RegisterComponent<Waiter>("Waiter");
    Scene& s = e.activeScene();
    for (int i = 0; i < 100; ++i) {
        GameObject* parent = s.CreateGameObject("group");
        for (int j = 0; j < 100; ++j) s.CreateGameObject("spinner", parent->transform())->AddComponent<Spinner>();
    }
    for (int i = 0; i < 2000; ++i) s.CreateGameObject("waiter")->AddComponent<Waiter>();
    // Two seconds of game time, far beyond the longest period, so first-time work is over before
    // the allocation count is taken.
    for (int i = 0; i < 120; ++i) e.Frame(1.0f / 60.0f);  // warm up: every routine is waiting
    long long before = benchutil::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        // The fixed step keeps the game time per frame the same however fast the machine is.
        e.Frame(1.0f / 60.0f);
        ++frames;
    }
    long long allocs = benchutil::Allocations() - before;
    state.counters["components"] = static_cast<double>(e.ComponentCount());
    state.counters["routines"] = static_cast<double>(e.routines().ActiveCount());
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
