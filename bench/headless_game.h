#pragma once
// The real game started headless on a data folder of the bench's own, the way
// the program starts it, for the benchmarks that play whole levels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/game_app.h"

namespace benchutil {

// Stops the bench, naming it, when the game will not start: no figure means anything then.
inline std::unique_ptr<GameApp> StartHeadlessGame(const std::filesystem::path& dataDir, uint64_t seed,
                                                  const char* bench) {
    Options o;
    o.headless = true;
    o.seed = seed;
    o.seedGiven = true;
    o.dataDir = dataDir.string();
    o.contentDir = COPTERS_SOURCE_DIR "/content";
    auto app = std::make_unique<GameApp>(o);
    if (app->Start() != 0) {
        std::fprintf(stderr, "%s: the game did not start\n", bench);
        std::exit(1);
    }
    return app;
}

}  // namespace benchutil
