#include "app/headless_runner.h"

#include <chrono>
#include <cstdio>

#include "app/bot.h"
#include "app/frame_digest.h"
#include "app/game_app.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"

namespace {

int RunBot(GameApp& app, const Options& options) {
    Bot bot(app.input());
    int runs = 0;
    // A run is at most the bot's limit plus the screens around it.
    const long long maxFrames =
        static_cast<long long>(options.autoplayLevels) * static_cast<long long>((Bot::kRunLimit + 30.0f) * 60.0f);
    for (long long f = 0; f < maxFrames && runs < options.autoplayLevels; ++f) {
        bot.BeforeFrame();
        app.Frame(1.0f / 60.0f);
        if (auto report = bot.AfterFrame()) {
            ++runs;
            std::printf("%s\n", report->c_str());
            std::fflush(stdout);
        }
    }
    if (runs < options.autoplayLevels) {
        std::fprintf(stderr, "copters: the bot finished %d of %d levels before its frame limit\n", runs,
                     options.autoplayLevels);
        return 1;
    }
    return 0;
}

}  // namespace

int RunHeadless(GameApp& app, const Options& options) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    long long frames = 0;
    if (options.autoplayLevels > 0) {
        status = RunBot(app, options);
        frames = app.framesRun();
    } else {
        // A recorded session replays to the frame it ended on.
        frames = options.frames > 0 ? options.frames : app.input().scripted().playedScriptEnd().value_or(600);
        for (long long i = 0; i < frames; ++i) app.Frame(1.0f / 60.0f);
        std::printf("copters: ran %lld frames headless (%.1f s of game time)\n", frames, engine::Time::time());
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!options.recordFile.empty() || !options.inputScript.empty())
        std::printf("copters: the last frame, %lld, has digest %016llx\n", frames,
                    static_cast<unsigned long long>(FrameDigest()));
    if (options.stats && frames > 0)
        std::printf("copters: %.3f ms CPU per frame on average over %lld frames\n", ms / static_cast<double>(frames),
                    frames);
    return status;
}
