/*
 * Gives a test world its temporary folder and quiet log, and steps its engine by a fixed frame
 * time. The folder exists before the world is built and is removed after the world is gone, when
 * the log's echo is switched on again.
 */
#include "engine/testing/test_world.h"

#include <cstdlib>

namespace engine {
namespace {
// A fresh temporary folder and a quiet log; the services start afresh with the world.
std::filesystem::path FreshStart() {
    Log::SetEcho(false);
    Log::ClearCapture();
    std::string tmpl = (std::filesystem::temp_directory_path() / "copters-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}
}  // namespace

TestWorld::Folder::Folder() : path(FreshStart()) {}

TestWorld::Folder::~Folder() {
    std::error_code ec;
    // When mkdtemp fails, path is the shared temp folder itself; the name test keeps that from
    // being deleted.
    if (path.filename().string().rfind("copters-test-", 0) == 0) std::filesystem::remove_all(path, ec);
    Log::SetEcho(true);
}

TestWorld::TestWorld(uint64_t seed, float frameTime)
    : world_({.dataFolder = dataFolder_.path, .seed = seed}), frameTime_(frameTime) {}

TestWorld::~TestWorld() = default;

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine().Frame(frameTime_);
}

void TestWorld::StepSeconds(float seconds) {
    // The small slack absorbs rounding: 0.5 s at 1/60 should take 30 frames, not a 31st because
    // the sum fell just short.
    double end = engine().time().time + static_cast<double>(seconds) - 1e-6;
    while (engine().time().time < end) engine().Frame(frameTime_);
}

bool TestWorld::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine().Frame(frameTime_);
    }
    // The loop tests before each frame, so the result of the last frame is tested here.
    return pred();
}

}  // namespace engine
