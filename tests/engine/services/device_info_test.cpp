/*
 * Reads the device profile through its static accessors, replaces it and resets it. Each test has
 * its own engine, so a profile set in one does not reach the next.
 */
#include "engine/services/device_info.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/engine.h"

namespace {
using engine::DeviceInfo;
using engine::DeviceProfile;

class DeviceInfoTest : public testing::Test {
protected:
    // Each test's profile is its own engine's.
    engine::Engine engine;
};

TEST_F(DeviceInfoTest, DefaultsAreThisMachineAndADesktopProfile) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the number is unknown; the profile must then report 1
    // core, so callers can divide by it.
    EXPECT_EQ(DeviceInfo::ProcessorCount(), cores > 0 ? cores : 1);
    EXPECT_EQ(DeviceInfo::ShaderLevel(), 45);
    EXPECT_EQ(DeviceInfo::GraphicsMemoryMB(), 2048);
    EXPECT_EQ(DeviceInfo::ScreenWidth(), 1080);
    EXPECT_EQ(DeviceInfo::ScreenHeight(), 1920);
}

TEST_F(DeviceInfoTest, SetValuesReachEveryAccessorUntilReset) {
    // Distinct values so a swapped field shows.
    const DeviceProfile low{
        .shaderLevel = 30, .graphicsMemoryMB = 512, .processorCount = 2, .screenWidth = 720, .screenHeight = 1280};
    DeviceInfo::Set(low);
    EXPECT_EQ(DeviceInfo::ShaderLevel(), 30);
    EXPECT_EQ(DeviceInfo::GraphicsMemoryMB(), 512);
    EXPECT_EQ(DeviceInfo::ProcessorCount(), 2);
    EXPECT_EQ(DeviceInfo::ScreenWidth(), 720);
    EXPECT_EQ(DeviceInfo::ScreenHeight(), 1280);

    DeviceInfo::SetScreenSize(1440, 2560);
    // Changing the screen size must leave the other three fields alone, so the expected profile is
    // the low one with just its width and height replaced.
    DeviceProfile expected = low;
    expected.screenWidth = 1440;
    expected.screenHeight = 2560;
    EXPECT_EQ(DeviceInfo::Current(), expected);

    DeviceInfo::Reset();
    EXPECT_EQ(DeviceInfo::Current(), DeviceInfo::Detect());
}

}  // namespace
