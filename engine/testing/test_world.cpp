#include "engine/testing/test_world.h"

#include <vector>

namespace engine {
namespace {
std::vector<TestWorld::Extension>& Extensions() {
    static std::vector<TestWorld::Extension> e;
    return e;
}
}  // namespace

void TestWorld::RegisterExtension(Extension e) { Extensions().push_back(std::move(e)); }

TestWorld::TestWorld(uint64_t seed, float frameTime) : frameTime_(frameTime) {
    Log::SetEcho(false);
    Log::ClearCapture();
    Random::InitState(seed);
    for (auto& e : Extensions()) extensions_.push_back(e(*this));
}

TestWorld::~TestWorld() {
    // Facilities go after the scene objects that use them.
    Log::SetEcho(true);
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame(frameTime_);
}

void TestWorld::StepSeconds(float seconds) {
    double end = engine_.time().time + seconds - 1e-6;
    while (engine_.time().time < end) engine_.Frame(frameTime_);
}

bool TestWorld::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine_.Frame(frameTime_);
    }
    return pred();
}

}  // namespace engine
