/*
 * Connects an input recorder to the app when --record is given, and does nothing but succeed when
 * it is not. The recorder is attached only once its file is open, and the app keeps using it
 * afterwards, so it has to outlive the app.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "app/run_modes.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_system.h"

bool StartInputRecord(GameApp& app, engine::InputRecorder& recorder, const Options& options) {
    if (options.recordFile.empty()) return true;
    const std::string header =
        "copters input record; replay: copters --headless --seed " + std::to_string(options.seed) + " --input FILE";
    std::error_code ec;
    // The names are compared first, then the files behind them, which catches two spellings of one
    // path. With ec, a record file that does not exist yet counts as different instead of
    // throwing.
    if (!options.inputScript.empty() && (options.inputScript == options.recordFile ||
                                         std::filesystem::equivalent(options.inputScript, options.recordFile, ec))) {
        // Recording over the script being played would lose it.
        std::fprintf(stderr, "copters: %s: --record names the file --input plays; record into another file\n",
                     options.recordFile.c_str());
        return false;
    }
    std::string error;
    if (!recorder.Open(options.recordFile, header, &error)) {
        std::fprintf(stderr, "copters: %s\n", error.c_str());
        return false;
    }
    app.input().SetRecorder(&recorder);
    return true;
}
