#include "engine/testing/test_world.h"

#include <cstdlib>
#include <vector>

#include "engine/services/analytics_reporter.h"
#include "engine/services/device_info.h"
#include "engine/services/haptics.h"
#include "engine/services/social_sdk.h"
#include "engine/store/data_folder.h"
#include "engine/store/stores.h"

namespace engine {
namespace {
std::vector<TestWorld::Extension>& Extensions() {
    static std::vector<TestWorld::Extension> e;
    return e;
}
}  // namespace

void TestWorld::RegisterExtension(Extension e) { Extensions().push_back(std::move(e)); }

namespace {
std::filesystem::path MakeTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "copters-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}
}  // namespace

TestWorld::TestWorld(uint64_t seed, float frameTime) : dataFolder_(MakeTempFolder()), frameTime_(frameTime) {
    Log::SetEcho(false);
    Log::ClearCapture();
    Random::InitState(seed);
    DataFolder::Set(dataFolder_);
    Stores::Open(dataFolder_);
    // Clearing forgets the folder too, so it comes first.
    AnalyticsReporter::ClearForTests();
    AnalyticsReporter::SetFolder(dataFolder_);
    SocialSdk::ResetForTests();
    Haptics::ResetForTests();
    DeviceInfo::Reset();
    for (auto& e : Extensions()) extensions_.push_back(e(*this));
}

TestWorld::~TestWorld() {
    extensions_.clear();
    Stores::Close();
    AnalyticsReporter::ClearForTests();
    DataFolder::Reset();
    std::error_code ec;
    if (dataFolder_.filename().string().rfind("copters-test-", 0) == 0) std::filesystem::remove_all(dataFolder_, ec);
    Log::SetEcho(true);
}

void TestWorld::ReopenStores() {
    Stores::Close();
    Stores::Open(dataFolder_);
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
