#include "engine/services/device_info.h"

#include <algorithm>
#include <thread>

namespace engine {
namespace {
DeviceSpecs& Specs() {
    static DeviceSpecs specs = DeviceInfo::Detect();
    return specs;
}
}  // namespace

DeviceSpecs DeviceInfo::Detect() {
    DeviceSpecs specs;
    // hardware_concurrency may report 0 when it cannot tell.
    specs.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return specs;
}

int DeviceInfo::ShaderLevel() { return Specs().shaderLevel; }
int DeviceInfo::GraphicsMemoryMB() { return Specs().graphicsMemoryMB; }
int DeviceInfo::ProcessorCount() { return Specs().processorCount; }
int DeviceInfo::ScreenWidth() { return Specs().screenWidth; }
int DeviceInfo::ScreenHeight() { return Specs().screenHeight; }
const DeviceSpecs& DeviceInfo::Current() { return Specs(); }

void DeviceInfo::Set(const DeviceSpecs& specs) { Specs() = specs; }

void DeviceInfo::SetScreenSize(int width, int height) {
    Specs().screenWidth = width;
    Specs().screenHeight = height;
}

void DeviceInfo::Reset() { Specs() = Detect(); }

}  // namespace engine
