/*
 * Answers questions about the device from one profile per world, which the getters read and Set,
 * SetScreenSize and Reset overwrite in place.
 */
#include "engine/services/device_info.h"

#include <algorithm>
#include <thread>

#include "engine/core/engine.h"

namespace engine {
namespace {
// The running world's profile: detected when first asked for, and set by tests.
struct Detected {
    DeviceProfile profile = DeviceInfo::Detect();
};
DeviceProfile& Profile() { return Engine::State<Detected>().profile; }
}  // namespace

DeviceProfile DeviceInfo::Detect() {
    DeviceProfile profile;
    // hardware_concurrency may report 0 when it cannot tell.
    profile.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return profile;
}

int DeviceInfo::ShaderLevel() { return Profile().shaderLevel; }
int DeviceInfo::GraphicsMemoryMB() { return Profile().graphicsMemoryMB; }
int DeviceInfo::ProcessorCount() { return Profile().processorCount; }
int DeviceInfo::ScreenWidth() { return Profile().screenWidth; }
int DeviceInfo::ScreenHeight() { return Profile().screenHeight; }
// The reference is to the live profile, so later changes show through it; copy it to keep the old
// values.
const DeviceProfile& DeviceInfo::Current() { return Profile(); }

void DeviceInfo::Set(const DeviceProfile& profile) { Profile() = profile; }

void DeviceInfo::SetScreenSize(int width, int height) {
    Profile().screenWidth = width;
    Profile().screenHeight = height;
}

// This also discards a size given to SetScreenSize: the screen reads 1080 by 1920 until it is set
// again.
void DeviceInfo::Reset() { Profile() = Detect(); }

}  // namespace engine
