#pragma once
// --moments FILE: the moments of the session (see game/shared/moments.h), one
// a line as "FRAME NAME", FRAME counted as --shots-at counts them (the first
// frame run is 1). A replay of a record notes the same frames as the record
// when both are pictured or both are not (a pictured run holds the picture
// still for a hit stop and counts those frames too), so a picture can be asked
// for a few frames after a moment of a pictured replay.
#include <cstdio>
#include <string>

#include "app/options.h"

class GameApp;

class MomentLog {
public:
    MomentLog() = default;
    MomentLog(const MomentLog&) = delete;
    MomentLog& operator=(const MomentLog&) = delete;
    ~MomentLog();

    // Starts listening when options ask for a log; false with a message naming
    // the file when it cannot be written. app must outlive this log.
    bool Open(const GameApp& app, const Options& options, std::string& error);

private:
    std::FILE* file_ = nullptr;
};
