#pragma once
// Vibration pulses: through the phone's motor where there is one (a browser's
// vibration interface), and always counted (and logged on request) to show
// when the game buzzes, since the desktop has no motor. The player can switch
// vibration off; then nothing buzzes and nothing is counted.
namespace engine {

class Haptics {
public:
    static void Light();
    static void Medium();
    // A hard knock for the big losses: a lost copter, a lost level.
    static void Heavy();
    // A short rising pattern of pulses for a won level.
    static void Success();

    static int LightCount();
    static int MediumCount();
    static int HeavyCount();
    static int SuccessCount();
    static void SetEnabled(bool on);
    static bool Enabled();
    // One log line per pulse while on; off by default since pulses are frequent.
    static void SetLogging(bool on);
    static bool Logging();
    // Zero counts, logging off, enabled.
    static void ResetForTests();
};

}  // namespace engine
