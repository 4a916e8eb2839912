#pragma once
// Stand-in for the social network SDK the mobile build talks to: it only
// records that the game initialised it and reported the app as active, once
// per running world.
#include <functional>

namespace engine {

class SocialSdk {
public:
    static bool IsInitialized();
    // Initialises at once; onInitialized (if any) runs before Init returns, as
    // the real SDK's callback would once it is ready.
    static void Init(const std::function<void()>& onInitialized = {});
    // Tells the network the app came to the foreground. Ignored, with a
    // warning, before Init.
    static void ActivateApp();

    static int InitCount();
    static int ActivateCount();
};

}  // namespace engine
