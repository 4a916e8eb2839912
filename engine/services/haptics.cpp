#include "engine/services/haptics.h"

#include "engine/core/log.h"

namespace engine {
namespace {
struct State {
    int light = 0;
    int medium = 0;
    bool logging = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void Haptics::Light() {
    ++S().light;
    if (S().logging) Log::Info("Haptics: light pulse");
}

void Haptics::Medium() {
    ++S().medium;
    if (S().logging) Log::Info("Haptics: medium pulse");
}

int Haptics::LightCount() { return S().light; }
int Haptics::MediumCount() { return S().medium; }
void Haptics::SetLogging(bool on) { S().logging = on; }
bool Haptics::Logging() { return S().logging; }
void Haptics::ResetForTests() { S() = State{}; }

}  // namespace engine
