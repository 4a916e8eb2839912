/*
 * Writes a session's moments to a file through a listener registered in Open and removed in the
 * destructor; without a moments file neither does anything.
 */
#include "app/moment_log.h"

#include <cerrno>
#include <cstring>

#include "app/game_app.h"
#include "game/shared/moments.h"

MomentLog::~MomentLog() {
    if (!file_) return;
    // The listener holds the raw file pointer, so it is removed before the file closes; otherwise
    // a later moment would write to a closed file.
    Moments::Listen({});
    std::fclose(file_);
}

bool MomentLog::Open(const GameApp& app, const Options& options, std::string& error) {
    if (options.momentsFile.empty()) return true;
    file_ = std::fopen(options.momentsFile.c_str(), "w");
    if (!file_) {
        error = "cannot write the moments file " + options.momentsFile + ": " + std::strerror(errno);
        return false;
    }
    std::FILE* file = file_;
    Moments::Listen([&app, file](std::string_view name) {
        // Noted inside a frame, which counts once it has run.
        std::fprintf(file, "%lld %.*s\n", app.framesRun() + 1, static_cast<int>(name.size()), name.data());
    });
    return true;
}
