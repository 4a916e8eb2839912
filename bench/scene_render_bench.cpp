// The render step of the busiest frame, through the scene renderer: 64
// copters with rotors and labels, 3,000 bullets (a tenth trailing), 200
// enemies with labels, particles, the screen interface; on an offscreen
// 540x960 context. "RenderStep" is what the engine's render step costs on the
// CPU (gathering the scene, building and submitting every draw, GL calls
// included); the software rasteriser then finishes the frame outside the
// timing. "WholeFrame" is a full game frame with the rasteriser waited for,
// which gives the frame rate on this machine.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/demo_scene.h"
#include "app/game_app.h"
#include "app/render_host.h"
#include "engine/render/scene/render_system.h"

namespace {

struct Stress {
    std::unique_ptr<GameApp> app;
    std::unique_ptr<RenderHost> host;
    engine::RenderWorld world;

    static Stress& Get() {
        static Stress* s = [] {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            auto* st = new Stress();
            const auto dir = std::filesystem::temp_directory_path() / "copters-scene-render-bench";
            Options o;
            o.demo = true;  // no game content: the stress scene replaces the demo's
            o.dataDir = (dir / "data").string();
            st->app = std::make_unique<GameApp>(o);
            if (st->app->Start() != 0) std::exit(1);
            st->app->engine().SetScene(0, {"Stress", [](engine::Scene& scene) { BuildStressScene(scene); }});
            st->app->engine().LoadScene(0);
            engine::WindowOptions wo;
            wo.vsync = false;
            wo.msaaSamples = 0;
            std::string error;
            st->host = RenderHost::Create(*st->app, wo, &error);
            if (!st->host) {
                std::fprintf(stderr, "scene_render_bench: %s\n", error.c_str());
                std::exit(1);
            }
            // Let the trails and particles grow to their steady size.
            for (int i = 0; i < 30; ++i) st->app->Frame(1.0f / 60.0f);
            st->host->device().Finish();
            return st;
        }();
        return *s;
    }

    void Counters(benchmark::State& state) {
        const engine::SceneFrameStats& f = host->renderer().lastFrame();
        state.counters["drawCalls"] = f.device.drawCalls;
        state.counters["instances"] = f.device.instances;
        state.counters["meshDraws"] = f.meshDraws;
        state.counters["worldLabels"] = f.ui.worldTexts;
        state.counters["trails"] = f.trails;
        state.counters["uiVertices"] = f.device.uiVertices;
    }
};

void BM_StressFrame_RenderStep(benchmark::State& state) {
    Stress& s = Stress::Get();
    for (auto _ : state) {
        s.app->render().OnRender();
        state.PauseTiming();
        s.host->device().Finish();
        state.ResumeTiming();
    }
    s.Counters(state);
}
BENCHMARK(BM_StressFrame_RenderStep)->Unit(benchmark::kMillisecond);

// The same split in two: gathering the scene's render data, and the renderer
// turning it into device submissions.
void BM_StressFrame_Gather(benchmark::State& state) {
    Stress& s = Stress::Get();
    for (auto _ : state) {
        s.world.Gather();
        benchmark::DoNotOptimize(s.world.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(s.world.meshes.size());
}
BENCHMARK(BM_StressFrame_Gather)->Unit(benchmark::kMillisecond);

void BM_StressFrame_RendererOnly(benchmark::State& state) {
    Stress& s = Stress::Get();
    s.world.Gather();
    for (auto _ : state) {
        s.host->renderer().Render(s.world);
        state.PauseTiming();
        s.host->device().Finish();
        state.ResumeTiming();
    }
    s.Counters(state);
}
BENCHMARK(BM_StressFrame_RendererOnly)->Unit(benchmark::kMillisecond);

// Our side alone: gathering the scene plus building every submission up to
// the device's EndFrame, which hands them to GL (and, on a software GL, to
// its vertex processing on this thread).
void BM_StressFrame_BuildAndSubmit(benchmark::State& state) {
    Stress& s = Stress::Get();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.world.Gather();
        const double gather = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        s.host->renderer().Render(s.world);
        state.SetIterationTime(gather + s.host->renderer().lastFrame().buildMilliseconds / 1000.0);
        s.host->device().Finish();
    }
    s.Counters(state);
    state.counters["deviceEndFrameMs"] =
        s.host->renderer().lastFrame().cpuMilliseconds - s.host->renderer().lastFrame().buildMilliseconds;
}
BENCHMARK(BM_StressFrame_BuildAndSubmit)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_StressFrame_WholeFrame(benchmark::State& state) {
    Stress& s = Stress::Get();
    for (auto _ : state) {
        s.app->Frame(1.0f / 60.0f);
        s.host->device().Finish();
        s.host->Present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    s.Counters(state);
}
BENCHMARK(BM_StressFrame_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident size of this process now, in MiB (Linux).
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Frames as the window and screenshot loops run them: presented, never waited
// for. Resident size must stay flat; it once grew by a quarter of a megabyte a
// frame while an offscreen surface let the driver queue frames unbounded.
void BM_StressFrame_ResidentGrowth(benchmark::State& state) {
    Stress& s = Stress::Get();
    for (int i = 0; i < 60; ++i) {  // settle the pools and caches first
        s.app->Frame(1.0f / 60.0f);
        s.host->Present();
    }
    const double before = ResidentMiB();
    for (auto _ : state) {
        s.app->Frame(1.0f / 60.0f);
        s.host->Present();
    }
    const double after = ResidentMiB();
    state.counters["residentMiB"] = after;
    state.counters["growthKiBPerFrame"] = (after - before) * 1024.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StressFrame_ResidentGrowth)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
