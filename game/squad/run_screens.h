#pragma once
// The squad's calls into the wallet's screens, in one place.
#include <functional>

class RunScreens {
public:
    // The lose panel after delay seconds (an emptied squad).
    static void Lose(float delay);
    // The lose routine after delay seconds (the controller's own loss).
    static void LooseRoutine(float delay);
    // Hides the upgrade buttons when the run starts.
    static void DisaleUpgradePanel();

    // Tests that run without the screens watch the loss here; nullptr restores the screens.
    static void SetLoseHandlerForTests(std::function<void(float)> handler);
};
