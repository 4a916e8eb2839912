#pragma once
// Vibration pulses: through the phone's motor where there is one (a browser's
// vibration interface), and always counted (and logged on request) to show
// when the game buzzes, since the desktop has no motor. The counts and the
// logging switch are the running world's.
namespace engine {

class Haptics {
public:
    static void Light();
    static void Medium();

    static int LightCount();
    static int MediumCount();
    // One log line per pulse while on; off by default since pulses are frequent.
    static void SetLogging(bool on);
    static bool Logging();
};

}  // namespace engine
