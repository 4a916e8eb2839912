#include "engine/services/haptics.h"

#include "engine/core/log.h"
#include "engine/services/haptics_motor.h"

namespace engine {
namespace {
// A light tick, a firmer knock and a hard thud, as phones' own impacts feel.
constexpr int kLightMilliseconds = 10;
constexpr int kMediumMilliseconds = 25;
constexpr int kHeavyMilliseconds = 45;

struct State {
    int light = 0;
    int medium = 0;
    int heavy = 0;
    int success = 0;
    bool enabled = true;
    bool logging = false;
};
State& S() {
    static State state;
    return state;
}

// Counts one pulse of a kind, unless the player switched vibration off.
bool Count(int& counter, const char* what) {
    if (!S().enabled) return false;
    ++counter;
    if (S().logging) Log::Info(std::string("Haptics: ") + what);
    return true;
}
}  // namespace

void Haptics::Light() {
    if (Count(S().light, "light pulse")) haptics_motor::Pulse(kLightMilliseconds);
}

void Haptics::Medium() {
    if (Count(S().medium, "medium pulse")) haptics_motor::Pulse(kMediumMilliseconds);
}

void Haptics::Heavy() {
    if (Count(S().heavy, "heavy pulse")) haptics_motor::Pulse(kHeavyMilliseconds);
}

void Haptics::Success() {
    // Two light ticks then a firm one: the rhythm phones use for "done".
    if (Count(S().success, "success pattern"))
        haptics_motor::Pattern({kLightMilliseconds, 60, kLightMilliseconds, 60, kMediumMilliseconds});
}

int Haptics::LightCount() { return S().light; }
int Haptics::MediumCount() { return S().medium; }
int Haptics::HeavyCount() { return S().heavy; }
int Haptics::SuccessCount() { return S().success; }
void Haptics::SetEnabled(bool on) { S().enabled = on; }
bool Haptics::Enabled() { return S().enabled; }
void Haptics::SetLogging(bool on) { S().logging = on; }
bool Haptics::Logging() { return S().logging; }
void Haptics::ResetForTests() { S() = State{}; }

}  // namespace engine
