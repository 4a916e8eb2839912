// A long headless session as `copters --headless --autoplay N` plays it: the
// strong bot from a fresh save, seed 1, in one process (the content load is not
// timed). Where a phone feels the cost is the late levels, when bought fire
// rate keeps many more bullets in the air, so the frame cost is given by range.
//
// BM_Session (COPTERS_SESSION_LEVELS, default 100): counters
//   runSecondsPerWallSecond  the report's seconds column over the wall time of the runs
//   gameSecondsPerWallSecond all game time (screens between runs too) over all wall time
//   frameUs_1_10, frameUs_41_100  mean wall time per frame over those levels
//   lateOverEarly            the second over the first
// BM_SessionBullets (COPTERS_BULLET_LEVELS, default 40): bulletsMade, and
// mostInFlight, seen by scanning every bullet each frame (slow, so apart from
// the timing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/squad/bullet.h"
#include "headless_game.h"
#if __has_include("game/squad/bullet_pool.h")
#include "game/squad/bullet_pool.h"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint64_t kSeed = 1;

int LevelsFrom(const char* variable, int fallback) {
    const char* v = std::getenv(variable);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

std::unique_ptr<GameApp> StartGame(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    return benchutil::StartHeadlessGame(dir, kSeed, "session_bench");
}

struct Level {
    double wall = 0;
    long long frames = 0;
    double runSeconds = 0;
};

// Plays `levels` runs; each = the frames up to and with the bot's line for it.
template <class EachFrame>
std::vector<Level> Play(GameApp& app, int levels, EachFrame&& each) {
    Bot bot(app.input(), 1.0, kSeed);
    std::vector<Level> out;
    Level cur;
    const long long limit = static_cast<long long>(levels) * static_cast<long long>((Bot::kRunLimit + 30.0f) * 60.0f);
    for (long long f = 0; f < limit && static_cast<int>(out.size()) < levels; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        bot.BeforeFrame();
        app.Frame(kFrame);
        auto line = bot.AfterFrame();
        cur.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++cur.frames;
        each();
        if (!line) continue;
        if (auto record = bot.TakeRecord()) {
            cur.runSeconds = record->seconds;
            out.push_back(cur);
            cur = Level{};
        }
    }
    return out;
}

double FrameUs(const std::vector<Level>& levels, size_t from, size_t to) {
    double wall = 0;
    long long frames = 0;
    for (size_t i = from; i < to && i < levels.size(); ++i) {
        wall += levels[i].wall;
        frames += levels[i].frames;
    }
    return frames ? wall / static_cast<double>(frames) * 1e6 : 0.0;
}

const std::filesystem::path& DataDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("copters-session-bench-" + std::to_string(getpid()));
    return dir;
}

void BM_Session(benchmark::State& state) {
    const int n = LevelsFrom("COPTERS_SESSION_LEVELS", 100);
    for (auto _ : state) {
        auto app = StartGame(DataDir());
        const double game0 = engine::Time::timeAsDouble();
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<Level> levels = Play(*app, n, [] {});
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double game = engine::Time::timeAsDouble() - game0;
        state.SetIterationTime(wall);
        double runWall = 0, runSeconds = 0;
        for (const Level& l : levels) {
            runWall += l.wall;
            runSeconds += l.runSeconds;
        }
        state.counters["levels"] = static_cast<double>(levels.size());
        state.counters["runSecondsPerWallSecond"] = runWall > 0 ? runSeconds / runWall : 0;
        state.counters["gameSecondsPerWallSecond"] = wall > 0 ? game / wall : 0;
        const double early = FrameUs(levels, 0, 10);
        const double late = FrameUs(levels, 40, levels.size());
        state.counters["frameUs_1_10"] = early;
        state.counters["frameUs_41_100"] = late;
        state.counters["lateOverEarly"] = early > 0 ? late / early : 0;
        app.reset();
    }
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(BM_Session)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SessionBullets(benchmark::State& state) {
    const int n = LevelsFrom("COPTERS_BULLET_LEVELS", 40);
    for (auto _ : state) {
        auto app = StartGame(DataDir());
        // Without a pool every copy is a new object with an id of its own; with
        // one, bullets are never freed (but take new ids), so the pool's count is exact.
        std::set<uint64_t> ids;
        int most = 0;
        std::vector<Bullet*> seen;
        auto each = [&] {
            int flying = 0;
            for (engine::Scene* scene :
                 {&engine::Engine::Get().activeScene(), &engine::Engine::Get().persistentScene()}) {
                scene->FindObjectsOfType(seen, true);
                for (Bullet* b : seen) {
                    ids.insert((static_cast<uint64_t>(b->Id().slot) << 32) | b->Id().generation);
                    flying += b->InFlight() ? 1 : 0;
                }
            }
            most = std::max(most, flying);
        };
        Play(*app, n, each);
        state.SetIterationTime(1);
        state.counters["levels"] = n;
#if __has_include("game/squad/bullet_pool.h")
        state.counters["bulletsMade"] = static_cast<double>(BulletPool::Get().made());
#else
        state.counters["bulletsMade"] = static_cast<double>(ids.size());
#endif
        state.counters["mostInFlight"] = most;
        app.reset();
    }
    std::filesystem::remove_all(DataDir());
}
BENCHMARK(BM_SessionBullets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
