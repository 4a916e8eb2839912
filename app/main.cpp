#include <cstdio>
#include <string>
#include <vector>

#include "app/balance_report.h"
#include "app/game_app.h"
#include "app/headless_runner.h"
#include "app/moment_log.h"
#include "app/run_modes.h"
#include "engine/input/input_recorder.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "copters: %s\n", error.c_str());
        return 1;
    }
    if (options->help) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    engine::Log::SetEchoLevel(options->logLevel);
    if (options->checkContent) return RunCheckContent(*options);

    // The report's file is made before the game starts, so a path it cannot
    // write stops the program before anything in the save is touched.
    BalanceReport report;
    if (!options->reportFile.empty() && !report.Open(options->reportFile, error)) {
        std::fprintf(stderr, "copters: %s\n", error.c_str());
        return 1;
    }

    engine::InputRecorder recorder;  // outlives the app, whose input system writes to it
    GameApp app(*options);
    if (!PlayInputScript(app, *options)) return 1;
    if (!StartInputRecord(app, recorder, *options)) return 1;
    MomentLog moments;  // after the app: it stops listening before the app goes
    if (!moments.Open(app, *options, error)) {
        std::fprintf(stderr, "copters: %s\n", error.c_str());
        return 1;
    }
    // The screenshot starts the game itself, while its surface and GL driver come up.
    if (!options->screenshot.empty()) return RunScreenshot(app, *options);
    if (int status = app.Start(); status != 0) return status;
    if (options->headless) return RunHeadless(app, *options, options->reportFile.empty() ? nullptr : &report);
    return RunWindow(app, *options);
}
