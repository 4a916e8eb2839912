// One busy frame of the run: 64 copters with rotors, 3,000 bullets and 200
// enemies, built (matrices from positions) and submitted through GlDevice on
// an offscreen 540x960 context. "Submit" stops once the GL calls are issued;
// "Render" also waits for the software rasteriser to finish the frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl/gl_device.h"
#include "engine/render/gl/window.h"
#include "game/art/toy_models.h"

namespace {

using namespace engine;

// The window, device and meshes shared by all the benchmarks below, plus the instance lists that
// Frame() refills. Each benchmark fetches it before its loop, so creating it is never timed.
struct Scene {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlDevice> device;
    std::unique_ptr<Font> font;
    FontHandle fontHandle;
    MeshHandle copters[ToyModels::kCopterRanks], rotors[ToyModels::kCopterRanks], bullet, enemy, shadowless;
    std::vector<MeshInstance> bullets, enemies;

    static Scene* Get() {
        // Built once, by whichever benchmark runs first, and never deleted, so the GL context
        // lasts until the process ends.
        static Scene* scene = [] {
            // The final 0 keeps a value already set in the environment, so another video driver
            // can be chosen from outside. It has to be set before the window is created.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            auto* s = new Scene();
            WindowOptions o;
            // Waiting for a display refresh would otherwise show up as frame cost.
            o.vsync = false;
            o.msaaSamples = 0;
            std::string error;
            s->window = Window::Create(o, &error);
            if (!s->window) {
                std::fprintf(stderr, "render_submit_bench: %s\n", error.c_str());
                std::exit(1);
            }
            // Comes after the window, because GL calls need the context created with it.
            s->device = GlDevice::Create(&error);
            if (!s->device) {
                std::fprintf(stderr, "render_submit_bench: %s\n", error.c_str());
                std::exit(1);
            }
            s->font = Font::Load(std::string(COPTERS_SOURCE_DIR) + "/content/" + Font::kContentFile);
            // The font is optional: without it Frame() leaves out both the text and the panel
            // behind it, and the counters come out lower.
            if (s->font) s->fontHandle = s->device->AddFont(*s->font);
            for (int r = 0; r < ToyModels::kCopterRanks; ++r) {
                s->copters[r] = s->device->UploadMesh(ToyModels::Copter(r));
                s->rotors[r] = s->device->UploadMesh(ToyModels::Rotor(r));
            }
            s->bullet = s->device->UploadMesh(ToyModels::Bullet());
            s->enemy = s->device->UploadMesh(ToyModels::Enemy());
            return s;
        }();
        return scene;
    }

    // Builds and submits one whole frame at time t, which drives only the rotor angle and the
    // bullets' drift. With spans, bullets and enemies go in as two instance lists instead of 3,200
    // single calls; the copters and rotors are single calls either way.
    void Frame(bool spans, float t, bool draw = true) {
        GlDevice& d = *device;
        FrameSetup f;
        f.viewport = {0, 0, 540, 960};
        d.BeginFrame(f);
        CameraSetup cam;
        cam.view = glm::lookAtLH(glm::vec3(0, 8, -10), glm::vec3(0, 0, 8), glm::vec3(0, 1, 0));
        cam.projection = glm::perspectiveLH_NO(glm::radians(55.0f), 540.0f / 960.0f, 0.1f, 200.0f);
        d.SetCamera(cam);
        for (int i = 0; i < 64; ++i) {
            const int rank = i % ToyModels::kCopterRanks;
            const int row = i / 8;
            // An 8 by 8 grid: copter 10 is in column 2 of row 1, at x = -1.5, z = 0.9.
            glm::mat4 m = glm::translate(glm::mat4(1), {float(i % 8) - 3.5f, 1.0f, float(row) * 0.9f});
            d.SubmitMesh(copters[rank], m);
            // The rotor is moved to its mount first and then turned, so it spins about its own
            // axis. In the other order it would circle the copter's origin.
            d.SubmitMesh(rotors[rank],
                         glm::rotate(glm::translate(m, ToyModels::RotorMount(rank)), t * 30.0f, glm::vec3(0, 1, 0)));
        }
        // Only the first frame allocates here; later frames keep the storage and overwrite the
        // matrices in place.
        bullets.resize(3000);
        for (int i = 0; i < 3000; ++i) {
            const int row = i / 50;
            // 60 rows of 50, with rows 0.5 apart. The drift wraps at that same row spacing, so the
            // stream seems to fly on while staying between z = 8 and 38: t = 0.016 shifts it by
            // 0.32, t = 0.032 by 0.14.
            glm::vec3 p(float(i % 50) * 0.16f - 4.0f, 1.0f, 8.0f + float(row) * 0.5f + std::fmod(t * 20.0f, 0.5f));
            bullets[std::size_t(i)].model = glm::translate(glm::mat4(1), p);
        }
        enemies.resize(200);
        for (int i = 0; i < 200; ++i) {
            const int row = i / 20;
            glm::mat4 m = glm::translate(glm::mat4(1), {float(i % 20) * 0.5f - 5.0f, 0.0f, 30.0f + float(row)});
            // Half a turn about the vertical axis makes the enemies face back towards the copters.
            enemies[std::size_t(i)].model = glm::rotate(m, glm::radians(180.0f), glm::vec3(0, 1, 0));
        }
        if (spans) {
            d.SubmitInstances(bullet, bullets);
            d.SubmitInstances(enemy, enemies);
        } else {
            // How a scene walk submits: one call per object.
            for (const auto& b : bullets) d.SubmitMesh(bullet, b.model);
            for (const auto& e : enemies) d.SubmitMesh(enemy, e.model);
        }
        if (font) {
            d.SubmitUiQuad(UiQuad::Solid({20, 880}, {520, 940}, {0, 0, 0, 0.35f}));
            d.SubmitText(fontHandle, "Level 12   1250", {270, 898}, 40, glm::vec4(1), TextAlign::Center);
        }
        if (!draw) return;  // the next BeginFrame drops what was collected
        FrameStats s = d.EndFrame();
        benchmark::DoNotOptimize(s);
    }
};

// Only our side: matrices built and every object handed to the device, no GL.
void BM_BuildAndCollect_PerObject(benchmark::State& state) {
    Scene* s = Scene::Get();
    float t = 0;
    // t moves on with each iteration, so the rotor and bullet matrices differ from frame to frame.
    for (auto _ : state) s->Frame(false, t += 0.016f, false);
}
BENCHMARK(BM_BuildAndCollect_PerObject)->Unit(benchmark::kMicrosecond);

// Build, collect and EndFrame: staging, uploads and the GL calls. llvmpipe runs
// vertex shading on the calling thread, so this includes that work too.
void BM_SubmitFrame_PerObject(benchmark::State& state) {
    Scene* s = Scene::Get();
    float t = 0;
    for (auto _ : state) s->Frame(false, t += 0.016f);
    // Waits for frames still being drawn after the timed loop has ended, so the leftover work is
    // neither counted here nor carried into the next benchmark.
    s->device->Finish();
    // The counters describe the last frame alone, not a sum or mean over the iterations.
    state.counters["drawCalls"] = s->device->LastFrameStats().drawCalls;
    state.counters["instances"] = s->device->LastFrameStats().instances;
}
BENCHMARK(BM_SubmitFrame_PerObject)->Unit(benchmark::kMicrosecond);

// The same picture as the per-object run, so the difference between the two times is the cost of
// submitting objects one by one.
void BM_SubmitFrame_Spans(benchmark::State& state) {
    Scene* s = Scene::Get();
    float t = 0;
    for (auto _ : state) s->Frame(true, t += 0.016f);
    s->device->Finish();
    state.counters["drawCalls"] = s->device->LastFrameStats().drawCalls;
}
BENCHMARK(BM_SubmitFrame_Spans)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame_SoftwareGpu(benchmark::State& state) {
    Scene* s = Scene::Get();
    float t = 0;
    for (auto _ : state) {
        s->Frame(false, t += 0.016f);
        // Inside the loop here, so every iteration pays for its own finished picture.
        s->device->Finish();
    }
    state.counters["triangles"] = s->device->LastFrameStats().triangles;
}
// Wall time is used because the rasteriser can work on other threads, which the CPU time of the
// calling thread would miss.
BENCHMARK(BM_RenderFrame_SoftwareGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
