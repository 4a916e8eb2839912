#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "app/headless_runner.h"
#include "app/render_host.h"
#include "app/run_modes.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/window_input.h"
#include "engine/store/data_folder.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path ScreenshotPath() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path dir = DataFolder::Get();
    std::filesystem::path p = dir / ("screenshot-" + std::string(stamp) + ".png");
    for (int i = 2; std::filesystem::exists(p); ++i)
        p = dir / ("screenshot-" + std::string(stamp) + "-" + std::to_string(i) + ".png");
    return p;
}

// Frame time, render CPU time and draw calls, summed until printed.
struct StatsWindow {
    int frames = 0;
    double frameMs = 0, renderMs = 0;
    int drawCalls = 0, instances = 0;
    Clock::time_point since = Clock::now();

    void Add(double frame, const SceneFrameStats& s) {
        ++frames;
        frameMs += frame;
        renderMs += s.cpuMilliseconds;
        drawCalls = s.device.drawCalls;
        instances = s.device.instances;
    }
    void PrintEvery(double seconds) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - since).count();
        if (elapsed < seconds || frames == 0) return;
        Print(elapsed);
    }
    void Print(double elapsed) {
        std::printf("stats: %.1f fps, frame %.2f ms, render CPU %.3f ms, %d draw calls, %d instances\n",
                    frames / elapsed, frameMs / frames, renderMs / frames, drawCalls, instances);
        std::fflush(stdout);
        *this = {};
    }
};

}  // namespace

bool PlayInputScript(GameApp& app, const Options& options) {
    if (options.inputScript.empty()) return true;
    std::string error;
    auto script = InputScript::Load(options.inputScript, &error);
    if (!script) {
        std::fprintf(stderr, "copters: %s\n", error.c_str());
        return false;
    }
    app.input().scripted().Play(std::move(*script));
    return true;
}

int RunWindow(GameApp& app, const Options& options) {
    WindowOptions wo;  // portrait 540 x 960 points, resizable, high-density, vsync
    std::string error;
    std::unique_ptr<RenderHost> host = RenderHost::Create(app, wo, &error);
    if (!host) {
        std::printf("copters: no display to open a window on (%s); running headless\n", error.c_str());
        return RunHeadless(app, options);
    }
    if (host->window().IsOffscreen() && options.frames == 0) {
        // An offscreen surface nobody sees and nothing can close: headless does the same, faster.
        host.reset();
        std::printf("copters: SDL_VIDEODRIVER=offscreen gives no display; running headless\n");
        return RunHeadless(app, options);
    }
    app.EnableSound();
    WindowInput windowInput;
    app.input().AddSource(&windowInput);

    std::vector<Key> pressed;  // the window reports presses only; each is released the frame after
    StatsWindow stats;
    Clock::time_point last = Clock::now();
    bool quit = false;
    while (!quit) {
        const Clock::time_point frameStart = Clock::now();
        for (Key k : pressed) windowInput.PushKeyUp(k);
        pressed.clear();
        bool screenshot = false;
        for (const WindowEvent& e : host->window().PollEvents()) {
            switch (e.type) {
                case WindowEvent::Type::Quit: quit = true; break;
                case WindowEvent::Type::Resize: host->Resize(e.size); break;
                case WindowEvent::Type::KeyDown:
                    if (e.key == Key::Escape) quit = true;
                    if (e.key == Key::F12) screenshot = true;
                    // R and F11 are the game's: it reads them through Input.
                    windowInput.PushKeyDown(e.key);
                    pressed.push_back(e.key);
                    break;
                case WindowEvent::Type::Pointer:
                    switch (e.pointer.phase) {
                        case PointerPhase::Down: windowInput.PushPointerDown(e.pointer.position, e.pointer.touch); break;
                        case PointerPhase::Move: windowInput.PushPointerMove(e.pointer.position, e.pointer.touch); break;
                        case PointerPhase::Up: windowInput.PushPointerUp(e.pointer.position, e.pointer.touch); break;
                    }
                    break;
            }
        }
        if (quit) break;

        const Clock::time_point now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        app.Frame(dt);
        if (screenshot) {
            std::error_code ec;
            std::filesystem::create_directories(DataFolder::Get(), ec);
            const std::string path = ScreenshotPath().string();
            std::string why;
            if (host->SaveScreenshot(path, &why))
                std::printf("copters: saved %s\n", path.c_str());
            else
                std::fprintf(stderr, "copters: %s\n", why.c_str());
        }
        host->Present();
        if (options.stats) {
            stats.Add(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count(),
                      host->renderer().lastFrame());
            stats.PrintEvery(2.0);
        }
        if (options.frames > 0 && app.framesRun() >= options.frames) break;
        // With vsync the swap waits for the display; where it does not (a driver
        // that ignores it), keep from spinning faster than any screen shows.
        const auto minFrame = std::chrono::microseconds(1000000 / 240);
        const auto spent = Clock::now() - frameStart;
        if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
    }
    if (options.stats && stats.frames > 0) stats.Print(std::chrono::duration<double>(Clock::now() - stats.since).count());
    app.input().RemoveSource(&windowInput);
    return 0;
}
