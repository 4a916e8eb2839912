#pragma once
// SocialSdkInit: starts the social SDK, or reports the app's activation when an
// earlier start-up already initialised it.
#include "engine/core/component.h"

class SocialSdkInit : public engine::Component {
public:
    void Awake() override;
};
