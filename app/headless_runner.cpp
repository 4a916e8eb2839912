#include "app/headless_runner.h"

#include <chrono>
#include <cstdio>

#include "app/game_app.h"
#include "engine/core/time.h"

int RunHeadless(GameApp& app, const Options& options) {
    const int frames = options.frames > 0 ? options.frames : 600;
    if (options.autoplayLevels > 0)
        std::printf("copters: the bot is not wired in yet; stepping %d frames instead\n", frames);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) app.Frame(1.0f / 60.0f);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("copters: ran %d frames headless (%.1f s of game time)\n", frames, engine::Time::time());
    if (options.stats) std::printf("copters: %.3f ms CPU per frame on average\n", ms / frames);
    return 0;
}
