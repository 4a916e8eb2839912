// The tween step with 10,000 running tweens, counting allocations: a running
// tween must not allocate, and the step should stay well under half a millisecond.
#define COPTERS_COUNT_ALLOCATIONS
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/testing/test_world.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr float kDt = 1.0f / 60.0f;

// Shared by all the benchmarks here. The warm-up runs whole engine frames, 120 of them or 2 s, but
// the measured loop calls the tween manager directly, so the rest of the frame is not in the
// figure.
void Measure(benchmark::State& state, Engine& e, TweenManager& m) {
    for (int i = 0; i < 120; ++i) e.Frame(kDt);  // every tween has started
    long long before = benchutil::Allocations();
    int64_t steps = 0;
    for (auto _ : state) {
        m.OnTweens(kDt, kDt);
        ++steps;
    }
    long long allocs = benchutil::Allocations() - before;
    // Taken after the loop, so it tells how many were still playing at the end, not how many were
    // asked for.
    state.counters["tweens"] = static_cast<double>(m.PlayingCount());
    state.counters["allocs_per_step"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
}

// Moves of leaf transforms, endless yoyo, a spread of durations and eases.
void BM_TweenStepLocalMoves(benchmark::State& state) {
    TestWorld world{1234, kDt};
    Engine& e = world.engine();
    TweenManager& m = world.tweens();
    // Reserved before any tween is made, so the store need not grow step by step to this size.
    m.Reserve(kTweens);
    Scene& s = e.activeScene();
    const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutSine, Ease::OutBack, Ease::OutBounce};
    // 100 parents with 100 movers each give the 10,000 tweens; the movers have no children of
    // their own.
    for (int i = 0; i < 100; ++i) {
        GameObject* parent = s.CreateGameObject("row");
        for (int j = 0; j < kTweens / 100; ++j) {
            Transform* t = s.CreateGameObject("mover", parent->transform())->transform();
            // Durations run from 0.5 s to 1.49 s within a row, so the turning points are spread
            // over many steps instead of falling in one.
            Tween::LocalMove(t, {1, 2, 3}, 0.5f + 0.01f * static_cast<float>(j))
                .SetEase(eases[j % 5])
                .SetLoops(-1, LoopType::Yoyo);
        }
    }
    Measure(state, e, m);
}
BENCHMARK(BM_TweenStepLocalMoves)->Unit(benchmark::kMicrosecond);

// Value tweens writing through a setter.
void BM_TweenStepValues(benchmark::State& state) {
    TestWorld world{1234, kDt};
    Engine& e = world.engine();
    TweenManager& m = world.tweens();
    m.Reserve(kTweens);
    // Sized once and never grown: each setter keeps a raw pointer to its element, which a
    // reallocation would leave dangling.
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // Durations go from 1 s to just under 11 s, which spreads the restarts. The setter
        // captures a single pointer.
        Tween::Value(0.0f, 1.0f, 1.0f + 0.001f * static_cast<float>(i), [v](float x) {
            *v = x;
        }).SetLoops(-1, LoopType::Restart);
    }
    Measure(state, e, m);
    // Makes the written values count as used, so the compiler cannot drop the work behind them.
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenStepValues)->Unit(benchmark::kMicrosecond);

// A mix of what the game runs: scales, rotations, punches, shakes and sequences.
void BM_TweenStepMixed(benchmark::State& state) {
    TestWorld world{1234, kDt};
    Engine& e = world.engine();
    TweenManager& m = world.tweens();
    m.Reserve(kTweens);
    Scene& s = e.activeScene();
    // Counts loop passes, one object each, not tweens. Each of the five kinds gets 2000 objects,
    // and a sequence adds one here although it is built from two moves.
    int made = 0;
    while (made < kTweens) {
        Transform* t = s.CreateGameObject("thing")->transform();
        switch (made % 5) {
            case 0: Tween::Scale(t, 2.0f, 0.7f).SetLoops(-1, LoopType::Yoyo); break;
            case 1:
                Tween::LocalRotate(t, {0, 360, 0}, 5.0f, RotateMode::FastBeyond360).SetRelative().SetLoops(-1);
                break;
            case 2: Tween::PunchScale(t, Vec3(0.1f), 0.3f).SetLoops(-1); break;
            case 3: Tween::ShakePosition(t, 0.3f, 0.15f).SetLoops(-1); break;
            case 4: {
                Sequence q = Sequence::Create();
                // The two moves play one after the other, so a loop lasts 1 s. The endless loop is
                // set on the sequence, not on the moves inside it.
                q.Append(Tween::LocalMoveX(t, 1.0f, 0.5f)).Append(Tween::LocalMoveY(t, 1.0f, 0.5f)).SetLoops(-1);
                break;
            }
        }
        ++made;
    }
    Measure(state, e, m);
}
BENCHMARK(BM_TweenStepMixed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
