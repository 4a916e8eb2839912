#pragma once
// Frame time, the fixed step, the time scale and the unscaled clock.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;          // game time, scaled
    double unscaledTime = 0;  // real time since the engine started
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f;
    float accumulator = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
};

class Time {
public:
    // During a fixed step this is the fixed step, as per-step code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedTime();
    static int64_t frameCount();
};

class Application {
public:
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // True while the game loop runs; tools that call game code outside it see false.
    static bool IsPlaying();
};

}  // namespace engine
