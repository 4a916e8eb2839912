#include "app/window_loop.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "app/game_app.h"
#include "app/headless_runner.h"
#include "app/render_host.h"
#include "app/run_modes.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/store/data_folder.h"

using namespace engine;

namespace {

// The stamp is local time to the second, so a second shot within one second gets "-2" at its end
// and a third "-3", and no earlier picture is overwritten.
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

}  // namespace

WindowLoop::WindowLoop(GameApp& app, RenderHost& host, const Options& options)
    : app_(app), host_(host), options_(options) {
    app_.input().AddSource(&windowInput_);
#ifndef __EMSCRIPTEN__
    // A browser's content is packed into the page: nothing there is saved anew.
    if (!app_.runningDemoScene()) contentWatch_ = std::make_unique<ContentWatch>(app_.contentDir());
#endif
}

WindowLoop::~WindowLoop() {
    // No frames may have come since the last print cleared the sums, and Print divides by their
    // number.
    if (options_.stats && stats_.frames > 0)
        stats_.Print(std::chrono::duration<double>(Clock::now() - stats_.since).count());
    app_.input().RemoveSource(&windowInput_);
}

// 120 frames in 2.0 s print as 60.0 fps. The times are averages, while draw calls and instances
// are those of the latest frame. The reset at the end also sets since to now, which starts the
// next interval.
void WindowLoop::Stats::Print(double elapsedSeconds) {
    std::printf("stats: %.1f fps, frame %.2f ms, render CPU %.3f ms, %d draw calls, %d instances\n",
                frames / elapsedSeconds, frameMs / frames, renderMs / frames, drawCalls, instances);
    std::fflush(stdout);
    *this = {};
}

bool WindowLoop::Tick() {
    const Clock::time_point now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return Tick(dt);
}

bool WindowLoop::Tick(float seconds) {
    const Clock::time_point frameStart = Clock::now();
    for (Key k : pressed_) windowInput_.PushKeyUp(k);
    pressed_.clear();
    bool quit = false;
    bool screenshot = false;
    bool reload = false;
    for (const WindowEvent& e : host_.window().PollEvents()) {
        switch (e.type) {
            case WindowEvent::Type::Quit: quit = true; break;
            case WindowEvent::Type::Resize: host_.Resize(e.size); break;
            case WindowEvent::Type::KeyDown:
                if (e.key == Key::Escape) quit = true;
                if (e.key == Key::F12) screenshot = true;
                if (e.key == Key::F5) reload = true;
                // R and F11 are the game's: it reads them through Input.
                windowInput_.PushKeyDown(e.key);
                pressed_.push_back(e.key);
                break;
            case WindowEvent::Type::Pointer:
                switch (e.pointer.phase) {
                    case PointerPhase::Down: windowInput_.PushPointerDown(e.pointer.position, e.pointer.touch); break;
                    case PointerPhase::Move: windowInput_.PushPointerMove(e.pointer.position, e.pointer.touch); break;
                    case PointerPhase::Up: windowInput_.PushPointerUp(e.pointer.position, e.pointer.touch); break;
                }
                break;
        }
    }
    if (quit) return false;

    app_.Frame(seconds);
    // Between frames, where a scene may be replaced at once.
    if (ContentReloadAsked(reload)) app_.ReloadContent();
    if (screenshot) SaveScreenshot();
    host_.Present();
    if (options_.stats) {
        stats_.frames++;
        stats_.frameMs += std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
        const SceneFrameStats& s = host_.renderer().lastFrame();
        stats_.renderMs += s.cpuMilliseconds;
        stats_.drawCalls = s.device.drawCalls;
        stats_.instances = s.device.instances;
        const double elapsed = std::chrono::duration<double>(Clock::now() - stats_.since).count();
        if (elapsed >= 2.0) stats_.Print(elapsed);
    }
    return !(options_.frames > 0 && app_.framesRun() >= options_.frames);
}

bool WindowLoop::ContentReloadAsked(bool f5Pressed) {
    if (!contentWatch_) return false;
    const Clock::time_point now = Clock::now();
    // The folder is read a few times a second, not every frame.
    if (!f5Pressed && now - contentLooked_ < std::chrono::milliseconds(500)) return false;
    contentLooked_ = now;
    const bool saved = contentWatch_->Changed();
    return saved || f5Pressed;
}

void WindowLoop::SaveScreenshot() {
    std::error_code ec;
    std::filesystem::create_directories(DataFolder::Get(), ec);
    const std::string path = ScreenshotPath().string();
    std::string why;
    if (host_.SaveScreenshot(path, &why)) std::printf("copters: saved %s\n", path.c_str());
    else std::fprintf(stderr, "copters: %s\n", why.c_str());
}

bool PlayInputScript(GameApp& app, const Options& options) {
    // Having no script is a success, since main stops on false.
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

namespace {

// The run --headless would have made: its screen (the window may have set its own
// size already), nothing ticked only for the picture. A record made here replays there.
int FallBackToHeadless(GameApp& app, const Options& options, const std::string& why) {
    Screen::Reset();
    app.SkipDrawingOnlyWorkUnlessReplaying();
    // Nothing asked for frames or a replay: rather than ten silent seconds of an
    // untouched level, the bot shows that the game runs.
    const bool asked = options.frames > 0 || !options.inputScript.empty() || !options.recordFile.empty();
    std::printf(
        "copters: there is no display here (%s), so no window can open.\n"
        "copters: %s\n"
        "copters: to see the game: ./play --web (in a browser), or ./play --screenshot shot.png (a picture);\n"
        "copters: to watch the bot: ./play --autoplay 3\n",
        why.c_str(), asked ? "running what was asked headless instead" : "the bot plays one level headless instead");
    if (asked) return RunHeadless(app, options);
    Options bot = options;
    bot.autoplayLevels = 1;
    bot.headless = true;
    return RunHeadless(app, bot);
}

}  // namespace

int RunWindow(GameApp& app, const Options& options) {
    WindowOptions wo;  // portrait 540 x 960 points, resizable, high-density, vsync
    if (options.windowWidth > 0) {
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
    }
    std::string error;
    std::unique_ptr<RenderHost> host = RenderHost::Create(app, wo, &error);
    if (!host) {
        return FallBackToHeadless(app, options, error);
    }
    if (host->window().IsOffscreen() && options.frames == 0) {
        // An offscreen surface nobody sees and nothing can close: headless does the same, faster.
        host.reset();
        return FallBackToHeadless(app, options, "only an off-screen video driver");
    }
    app.EnableSound();
    WindowLoop loop(app, *host, options);
    for (;;) {
        const auto frameStart = std::chrono::steady_clock::now();
        if (!loop.Tick()) break;
        // With vsync the swap waits for the display; where it does not (a driver
        // that ignores it), keep from spinning faster than any screen shows.
        const auto minFrame = std::chrono::microseconds(1000000 / 240);
        const auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
    }
    return 0;
}
