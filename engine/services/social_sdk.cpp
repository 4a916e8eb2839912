/*
 * Keeps one flag and two counters in the running world's state, which the static methods share; an
 * activation counts only once Init has set the flag.
 */
#include "engine/services/social_sdk.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
struct State {
    bool initialized = false;
    int inits = 0;
    int activations = 0;
};
// The running world's: each world initialises it afresh.
State& S() { return Engine::State<State>(); }
}  // namespace

bool SocialSdk::IsInitialized() { return S().initialized; }

void SocialSdk::Init(const std::function<void()>& onInitialized) {
    State& s = S();
    s.initialized = true;
    ++s.inits;
    Log::Info("Social SDK: initialized");
    // Called after the flag and count are set, so a callback that calls ActivateApp itself gets
    // counted.
    if (onInitialized) onInitialized();
}

void SocialSdk::ActivateApp() {
    State& s = S();
    if (!s.initialized) {
        Log::Warning("Social SDK: ActivateApp called before Init; ignored");
        return;
    }
    ++s.activations;
    Log::Info("Social SDK: app activated");
}

int SocialSdk::InitCount() { return S().inits; }
int SocialSdk::ActivateCount() { return S().activations; }

}  // namespace engine
