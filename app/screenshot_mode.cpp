#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "app/frame_digest.h"
#include "app/game_app.h"
#include "app/render_host.h"
#include "app/run_modes.h"
#include "engine/input/input_system.h"

using namespace engine;

namespace {
// shot.png at frame 120 -> shot-120.png, beside it.
std::string ShotName(const std::string& path, int frame) {
    const std::filesystem::path p(path);
    std::filesystem::path named = p;
    named.replace_filename(p.stem().string() + "-" + std::to_string(frame) + p.extension().string());
    return named.string();
}
}  // namespace

int RunScreenshot(GameApp& app, const Options& options) {
    // Off screen unless the caller chose a driver: no window pops up, and no
    // display is needed at all.
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions wo;
    wo.vsync = false;
    wo.msaaSamples = 0;
    // A size asked for wins; otherwise a replay pictures the screen its record was
    // made on: the screen's own elements (laid out to its size) then stand where
    // they stood, frame for frame.
    if (options.windowWidth > 0) {
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
    } else if (std::optional<Vec2> screen = app.input().scripted().playedScriptScreen()) {
        wo.width = static_cast<int>(screen->x);
        wo.height = static_cast<int>(screen->y);
        wo.highDpi = false;
    }
    std::string error;
    int started = 0;
    std::unique_ptr<RenderHost> host = RenderHost::CreateWhileStarting(app, wo, &started, &error);
    if (started != 0) return started;
    if (!host && !chosen) {
        // Some drivers have no surfaceless EGL; a hidden-ish real window still renders.
        unsetenv("SDL_VIDEODRIVER");
        host = RenderHost::Create(app, wo, &error);
    }
    if (!host) {
        std::fprintf(stderr, "copters: cannot render off screen: %s\n", error.c_str());
        return 1;
    }
    // A replay without --frames pictures the frame its record ended on, as headless runs to it.
    int frames = options.frames > 0 ? options.frames : 60;
    if (!options.framesGiven)
        if (std::optional<int64_t> end = app.input().scripted().playedScriptEnd(); end && *end > 0)
            frames = static_cast<int>(*end);
    double renderMs = 0;
    size_t nextShot = 0;
    for (int i = 0; i < frames; ++i) {
        app.Frame(1.0f / 60.0f);
        renderMs += host->renderer().lastFrame().cpuMilliseconds;
        // A series from one run: a recorded session need not be replayed per picture.
        if (nextShot < options.shotsAt.size() && options.shotsAt[nextShot] == i + 1) {
            std::string why;
            if (!host->SaveScreenshot(ShotName(options.screenshot, i + 1), &why)) {
                std::fprintf(stderr, "copters: %s\n", why.c_str());
                return 1;
            }
            ++nextShot;
        }
        if (i + 1 < frames) host->Present();
    }
    if (nextShot < options.shotsAt.size()) {
        std::fprintf(stderr, "copters: --shots-at asks for frame %d, past the %d frames run\n",
                     options.shotsAt[nextShot], frames);
        return 1;
    }
    // Nothing is saved after the last frame: the save's log is folded in and
    // the file closed (its waits for the disk) while the picture is read back
    // and packed. Leaving this function waits for it.
    std::future<void> closed = std::async(std::launch::async, [&app] { app.world().CloseStores(); });
    std::string why;
    if (!host->SaveScreenshot(options.screenshot, &why)) {
        std::fprintf(stderr, "copters: %s\n", why.c_str());
        return 1;
    }
    const glm::ivec2 size = host->window().DrawableSize();
    std::printf("copters: wrote %s (%dx%d, frame %d)\n", options.screenshot.c_str(), size.x, size.y, frames);
    // The same line a headless replay ends with: the two can be compared.
    if (!options.recordFile.empty() || !options.inputScript.empty())
        std::printf("copters: the last frame, %d, has digest %016llx\n", frames,
                    static_cast<unsigned long long>(FrameDigest()));
    if (options.stats) {
        const SceneFrameStats& s = host->renderer().lastFrame();
        std::printf("stats: render CPU %.3f ms per frame on average, last frame %d draw calls, %d instances\n",
                    renderMs / frames, s.device.drawCalls, s.device.instances);
    }
    host.reset();  // the GL context goes while the save closes
    return 0;
}
