// From the start of the program to its first game frame. Two views: the real
// program started as a process, run for one headless frame and for one drawn
// frame written as a screenshot (target: the drawn one at most 100 ms; these
// include loading the executable and its exit), and the same start inside
// this process, split into its stages.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/render_host.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

extern char** environ;

namespace {

// The drawn benchmarks draw on an offscreen surface, with no sound and no log on the terminal.
void DrawOffscreenQuietly() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetEcho(false);
}

std::filesystem::path FreshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "copters-first-frame-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Runs the program with args (the data folder added) as often as the state asks.
void RunProgram(benchmark::State& state, std::vector<std::string> args) {
    const std::filesystem::path data = FreshDataDir();
    args.insert(args.begin(), COPTERS_PROGRAM);
    args.insert(args.end(), {"--data-dir", data.string()});
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start " COPTERS_PROGRAM);
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not run its frame");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(data);
}

void BM_ProgramStartToFirstFrame(benchmark::State& state) { RunProgram(state, {"--headless", "--frames", "1"}); }
BENCHMARK(BM_ProgramStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// `copters --screenshot F --frames 1`: the window's surface and GL driver, the
// first frame drawn, read back and written as a PNG, and the exit. The save
// is the one the first run made, as a returning player's would be. The
// median of the repetitions is the figure to read (the load here swings).
void BM_ProgramDrawnStartToScreenshot(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::filesystem::path shot = FreshDataDir() / "first.png";
    RunProgram(state, {"--screenshot", shot.string(), "--frames", "1"});
    std::filesystem::remove_all(shot.parent_path());
}
BENCHMARK(BM_ProgramDrawnStartToScreenshot)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The start inside one process: construction, Start (types, content, font,
// stores, scene 0) and the first frame; the app's end is not timed. The
// loading screen holds for 0.4 s of game time by design; to_game_scene_ms is
// the wall time until the game scene's first frame with those frames stepped
// headless as fast as they go, so it leaves that wait out.
void BM_InProcessStartToFirstFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::filesystem::path data = FreshDataDir();
    Options o;
    o.headless = true;
    o.dataDir = data.string();
    using Clock = std::chrono::steady_clock;
    double startMs = 0, frameMs = 0, gameMs = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        auto app = std::make_unique<GameApp>(o);
        if (app->Start() != 0) {
            state.SkipWithError("the game did not start");
            break;
        }
        const Clock::time_point t1 = Clock::now();
        app->Frame(1.0f / 60.0f);
        const Clock::time_point t2 = Clock::now();
        state.PauseTiming();
        while (engine::SceneManager::ActiveSceneIndex() < 1 && app->framesRun() < 600) app->Frame(1.0f / 60.0f);
        app->Frame(1.0f / 60.0f);
        gameMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        app.reset();
        state.ResumeTiming();
        startMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        frameMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_ms"] = startMs / n;
    state.counters["first_frame_ms"] = frameMs / n;
    state.counters["to_game_scene_ms"] = gameMs / n;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_InProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The drawn start: as above, then the window (an offscreen surface here) and
// the first frame drawn and finished on the GL device; what the player waits
// for before the first picture. The GL driver's own set-up (its shader
// compiler's start among it) is in there too.
void BM_InProcessDrawnStartToFirstFrame(benchmark::State& state) {
    DrawOffscreenQuietly();
    const std::filesystem::path data = FreshDataDir();
    Options o;
    o.dataDir = data.string();
    using Clock = std::chrono::steady_clock;
    double startMs = 0, windowMs = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        auto app = std::make_unique<GameApp>(o);
        if (app->Start() != 0) {
            state.SkipWithError("the game did not start");
            break;
        }
        const Clock::time_point t1 = Clock::now();
        engine::WindowOptions wo;
        wo.vsync = false;
        std::string error;
        auto host = RenderHost::Create(*app, wo, &error);
        if (!host) {
            state.SkipWithError(error.c_str());
            break;
        }
        const Clock::time_point t2 = Clock::now();
        app->Frame(1.0f / 60.0f);
        host->device().Finish();
        state.PauseTiming();
        host.reset();
        app.reset();
        state.ResumeTiming();
        startMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        windowMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_ms"] = startMs / n;
    state.counters["window_ms"] = windowMs / n;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_InProcessDrawnStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// The same start as the screenshot mode makes it: the game's start on a
// second thread while the window opens, then the first frame drawn and
// finished. Read it against the one above (its start_ms + window_ms + frame).
void BM_InProcessDrawnStartBesideTheWindow(benchmark::State& state) {
    DrawOffscreenQuietly();
    const std::filesystem::path data = FreshDataDir();
    Options o;
    o.dataDir = data.string();
    for (auto _ : state) {
        auto app = std::make_unique<GameApp>(o);
        engine::WindowOptions wo;
        wo.vsync = false;
        std::string error;
        int started = 0;
        auto host = RenderHost::CreateWhileStarting(*app, wo, &started, &error);
        if (!host) {
            state.SkipWithError(started != 0 ? "the game did not start" : error.c_str());
            break;
        }
        app->Frame(1.0f / 60.0f);
        host->device().Finish();
        state.PauseTiming();
        host.reset();
        app.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_InProcessDrawnStartBesideTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

// Writing the start screen's picture: the drawn first frame read back once,
// then packed and written as the screenshot mode does.
void BM_WriteStartScreenPng(benchmark::State& state) {
    DrawOffscreenQuietly();
    const std::filesystem::path data = FreshDataDir();
    Options o;
    o.dataDir = data.string();
    auto app = std::make_unique<GameApp>(o);
    engine::WindowOptions wo;
    wo.vsync = false;
    std::string error;
    int started = 0;
    auto host = RenderHost::CreateWhileStarting(*app, wo, &started, &error);
    if (!host) {
        state.SkipWithError(started != 0 ? "the game did not start" : error.c_str());
        return;
    }
    app->Frame(1.0f / 60.0f);
    const engine::PixelImage picture = host->ReadPixels();
    const std::string file = (data / "start.png").string();
    for (auto _ : state) {
        if (!picture.WritePng(file, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["png_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
    host.reset();
    app.reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_WriteStartScreenPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
