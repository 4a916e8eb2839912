#pragma once
// What the game may ask about the device it runs on, e.g. to pick a quality
// level. Desktop values stand in for the phone's, and tests can set any for
// the running world.
namespace engine {

struct DeviceProfile {
    int shaderLevel = 45;  // 45 = GLES 3 class hardware
    int graphicsMemoryMB = 2048;
    int processorCount = 1;
    int screenWidth = 1080;  // pixels, portrait
    int screenHeight = 1920;

    bool operator==(const DeviceProfile&) const = default;
};

class DeviceInfo {
public:
    static int ShaderLevel();
    static int GraphicsMemoryMB();
    static int ProcessorCount();
    static int ScreenWidth();
    static int ScreenHeight();
    static const DeviceProfile& Current();

    // The machine's values: processor count from the hardware, the rest
    // fixed desktop defaults.
    static DeviceProfile Detect();

    static void Set(const DeviceProfile& profile);
    // The window reports its real size once it exists.
    static void SetScreenSize(int width, int height);
    // Back to Detect().
    static void Reset();
};

}  // namespace engine
