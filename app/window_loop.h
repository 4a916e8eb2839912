#pragma once
// WindowLoop: the body of the window's frame loop as one Tick(): the window's
// events, one game frame of the real time since the last, the F12 screenshot,
// presenting and the --stats lines, and a content reload when a content file
// was saved or F5 pressed. The desktop's RunWindow calls it in a loop
// and paces it; a browser's frame callback would call it once per animation
// frame instead, since a page may not block.
//
//   WindowLoop loop(app, host, options);
//   while (loop.Tick()) {}
#include <chrono>
#include <memory>
#include <vector>

#include "app/content_watch.h"
#include "app/options.h"
#include "engine/input/key.h"
#include "engine/input/window_input.h"

class GameApp;
class RenderHost;

class WindowLoop {
public:
    // Feeds the window's input to app from now on.
    WindowLoop(GameApp& app, RenderHost& host, const Options& options);
    // Stops feeding input; prints the last stats line with --stats.
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // One frame. False when the loop should end: the window was closed,
    // Escape was pressed, or --frames frames have run.
    bool Tick();
    // The same frame with its length given: a browser steps frames it can
    // record and replay, rather than the clock's own.
    bool Tick(float seconds);

private:
    using Clock = std::chrono::steady_clock;

    // Frame time, render CPU time and draw calls, summed until printed.
    struct Stats {
        int frames = 0;
        double frameMs = 0, renderMs = 0;
        int drawCalls = 0, instances = 0;
        Clock::time_point since = Clock::now();
        void Print(double elapsedSeconds);
    };

    void SaveScreenshot();
    // A saved content file (looked for a few times a second) or F5 reloads it.
    bool ContentReloadAsked(bool f5Pressed);

    GameApp& app_;
    RenderHost& host_;
    const Options& options_;
    engine::WindowInput windowInput_;
    std::vector<engine::Key> pressed_;  // the window reports presses only; each is released the frame after
    Clock::time_point last_ = Clock::now();
    Stats stats_;
    std::unique_ptr<ContentWatch> contentWatch_;  // none for the demo scene or a browser's packed content
    Clock::time_point contentLooked_ = Clock::now();
};
