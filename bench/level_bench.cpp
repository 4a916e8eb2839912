// One whole level of the real content played headless by the bot, beside the
// same number of frames of the game scene with no run started, so the machine's
// noise shows in both and their ratio stays readable.
//
// BM_LevelWithBot: the wall time of the level's frames (bot included; the
// content load before it is not timed). Counters: frames, gameSeconds,
// perGameTime (wall time over game time; the goal is under 0.001), emptyMs
// (the idle scene's frames, timed in the same iteration) and vsEmpty.
// BM_IdleScene: those idle frames alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/game_app.h"
#include "engine/core/time.h"
#include "headless_game.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr uint64_t kSeed = 2;

// The data folders made here, removed when the benchmark ends.
struct DataFolders {
    std::vector<std::filesystem::path> made;
    ~DataFolders() {
        std::error_code ec;
        for (const auto& d : made) std::filesystem::remove_all(d, ec);
    }
};
DataFolders g_folders;

// A started game on a fresh data folder, so every iteration plays the first level alike.
std::unique_ptr<GameApp> StartGame(const char* use) {
    // The process id keeps two benchmarks run at once out of each other's saves.
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("copters-level-bench-") + use + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    if (std::find(g_folders.made.begin(), g_folders.made.end(), dir) == g_folders.made.end())
        g_folders.made.push_back(dir);
    return benchutil::StartHeadlessGame(dir, kSeed, "level_bench");
}

struct LevelRun {
    long long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
};

LevelRun PlayLevel(GameApp& app) {
    Bot bot(app.input(), 1.0, kSeed);  // the strong bot, as --autoplay plays by default
    LevelRun run;
    const double gameStart = engine::Time::timeAsDouble();
    const long long limit = static_cast<long long>((Bot::kRunLimit + 30.0f) * 60.0f);
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::string> report;
    while (!report && run.frames < limit) {
        bot.BeforeFrame();
        app.Frame(kFrame);
        report = bot.AfterFrame();
        ++run.frames;
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.gameSeconds = engine::Time::timeAsDouble() - gameStart;
    if (!report) {
        std::fprintf(stderr, "level_bench: the bot did not finish the level in %lld frames\n", run.frames);
        std::exit(1);
    }
    return run;
}

double IdleFrames(GameApp& app, long long frames) {
    const auto start = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames; ++i) app.Frame(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames of the first level, learnt once so the idle run steps as many.
long long LevelFrames() {
    static const long long frames = [] {
        auto app = StartGame("probe");
        return PlayLevel(*app).frames;
    }();
    return frames;
}

void BM_LevelWithBot(benchmark::State& state) {
    const long long frames = LevelFrames();
    double wall = 0, game = 0, empty = 0;
    long long played = 0;
    for (auto _ : state) {
        auto idle = StartGame("idle");
        const double idleSeconds = IdleFrames(*idle, frames);
        idle.reset();
        auto app = StartGame("level");
        const LevelRun run = PlayLevel(*app);
        state.SetIterationTime(run.wallSeconds);
        wall += run.wallSeconds;
        game += run.gameSeconds;
        empty += idleSeconds;
        played += run.frames;
        app.reset();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(played) / n;
    state.counters["gameSeconds"] = game / n;
    state.counters["perGameTime"] = game > 0 ? wall / game : 0;
    state.counters["emptyMs"] = empty / n * 1000.0;
    state.counters["vsEmpty"] = empty > 0 ? wall / empty : 0;
}
BENCHMARK(BM_LevelWithBot)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_IdleScene(benchmark::State& state) {
    const long long frames = LevelFrames();
    for (auto _ : state) {
        auto app = StartGame("idle");
        state.SetIterationTime(IdleFrames(*app, frames));
        app.reset();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_IdleScene)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
