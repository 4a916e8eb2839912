/*
 * Runs the game with no picture at a fixed 1/60 s step, in one of two ways. With --autoplay a bot
 * and the app take turns frame by frame until enough levels are finished or a frame budget runs
 * out; otherwise a set number of frames is stepped. Both ways then share the closing lines, the
 * digest and the timing, and the result is the program's exit status. The app must already be
 * started, since the stepping begins at once.
 */
#include "app/headless_runner.h"

#include <chrono>
#include <cstdio>

#include "app/balance_report.h"
#include "app/bot.h"
#include "app/frame_digest.h"
#include "app/game_app.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"

namespace {

// Returns 0 only when each level asked for was finished and no row failed to be added to the
// report. report may be null: the levels are then played and printed without rows or a table.
int RunBot(GameApp& app, const Options& options, BalanceReport* report) {
    Bot bot(app.input(), options.botSkill, options.seed, options.upgradePins);
    if (options.upgradePins.Any()) std::printf("bot: holds %s\n", options.upgradePins.Text().c_str());
    int runs = 0;
    bool reportFailed = false;
    // A run is at most the bot's limit plus the screens around it.
    const long long maxFrames =
        static_cast<long long>(options.autoplayLevels) * static_cast<long long>((Bot::kRunLimit + 30.0f) * 60.0f);
    // The frame budget is pooled over the session, so with three levels a long one may use time
    // that a short one left over. The budget also ends a session in which the bot gets stuck.
    for (long long f = 0; f < maxFrames && runs < options.autoplayLevels; ++f) {
        bot.BeforeFrame();
        app.Frame(1.0f / 60.0f);
        if (auto line = bot.AfterFrame()) {
            std::printf("%s\n", line->c_str());
            // A piped stdout is usually buffered in blocks; flushing shows each level's line as
            // soon as it ends.
            std::fflush(stdout);
            // A note that the bot gave up waiting carries no level of its own.
            std::optional<LevelRecord> record = bot.TakeRecord();
            if (!record) continue;
            ++runs;
            std::string error;
            // A failed row does not stop the session. The first failure is printed, later ones
            // stay quiet, and the exit status becomes 1.
            if (report && !report->Add(*record, error) && !reportFailed) {
                std::fprintf(stderr, "copters: %s\n", error.c_str());
                reportFailed = true;
            }
        }
    }
    if (report) std::printf("\n%s", SummaryTable(Summarise(report->records())).c_str());
    if (runs < options.autoplayLevels) {
        std::fprintf(stderr, "copters: the bot finished %d of %d levels before its frame limit\n", runs,
                     options.autoplayLevels);
        return 1;
    }
    return reportFailed ? 1 : 0;
}

}  // namespace

int RunHeadless(GameApp& app, const Options& options, BalanceReport* report) {
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    long long frames = 0;
    if (options.autoplayLevels > 0) {
        status = RunBot(app, options, report);
        frames = app.framesRun();
    } else {
        // A recorded session replays to the frame it ended on.
        frames = options.frames > 0 ? options.frames : app.input().scripted().playedScriptEnd().value_or(600);
        for (long long i = 0; i < frames; ++i) app.Frame(1.0f / 60.0f);
        std::printf("copters: ran %lld frames headless (%.1f s of game time)\n", frames,
                    static_cast<double>(engine::Time::time()));
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A recording run and its replay both print the digest, so the two lines can be compared to
    // see whether they ended alike.
    if (!options.recordFile.empty() || !options.inputScript.empty())
        std::printf("copters: the last frame, %lld, has digest %016llx\n", frames,
                    static_cast<unsigned long long>(FrameDigest()));
    // The time was taken before the digest, which therefore stays out of the average: 1200 ms over
    // 600 frames prints 2.000. The check on frames avoids dividing by zero.
    if (options.stats && frames > 0)
        std::printf("copters: %.3f ms CPU per frame on average over %lld frames\n", ms / static_cast<double>(frames),
                    frames);
    return status;
}
