#include "engine/services/haptics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/haptics_motor.h"

namespace engine {
namespace {
// A light tick and a firmer knock, as phones' own light and medium impacts feel.
constexpr int kLightMilliseconds = 10;
constexpr int kMediumMilliseconds = 25;

struct State {
    int light = 0;
    int medium = 0;
    bool logging = false;
};
// The running world's counts: a new world has felt nothing yet.
State& S() { return Engine::State<State>(); }
}  // namespace

void Haptics::Light() {
    ++S().light;
    haptics_motor::Pulse(kLightMilliseconds);
    if (S().logging) Log::Info("Haptics: light pulse");
}

void Haptics::Medium() {
    ++S().medium;
    haptics_motor::Pulse(kMediumMilliseconds);
    if (S().logging) Log::Info("Haptics: medium pulse");
}

int Haptics::LightCount() { return S().light; }
int Haptics::MediumCount() { return S().medium; }
void Haptics::SetLogging(bool on) { S().logging = on; }
bool Haptics::Logging() { return S().logging; }

}  // namespace engine
