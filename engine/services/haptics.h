#pragma once
// Vibration pulses. The desktop has no motor, so pulses are counted (and
// logged on request) to show when the game would buzz the phone.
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
    // Zero counts, logging off.
    static void ResetForTests();
};

}  // namespace engine
