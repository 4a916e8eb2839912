#include "game/analytics/social_sdk_init.h"

#include "engine/services/social_sdk.h"

void SocialSdkInit::Awake() {
    if (engine::SocialSdk::IsInitialized()) {
        engine::SocialSdk::ActivateApp();
        return;
    }
    // No completion callback: this start-up reports no activation.
    engine::SocialSdk::Init();
}
