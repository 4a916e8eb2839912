/*
 * Static accessors over the one TimeState the engine holds, fetched anew on each call. While a
 * fixed step runs, deltaTime and time answer from the fixed clock, so the same game code works in
 * both kinds of update.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace engine {
namespace {
TimeState& T() { return Engine::Get().time(); }
}  // namespace

float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // A step of 0.0001 or less, or NaN, is ignored and the old one stays.
    if (seconds > 0.0001f) T().fixedDeltaTime = seconds;
}
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
int64_t Time::frameCount() { return T().frameCount; }

int Application::targetFrameRate() { return T().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
bool Application::IsPlaying() {
    // The engine may be absent here, which counts as not playing.
    Engine* e = Engine::Current();
    return e && e->IsPlaying();
}

}  // namespace engine
