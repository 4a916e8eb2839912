/*
 * Passes a loss and its delay to one replaceable handler, kept in a function-local static that is
 * built on first use.
 */
#include "game/squad/run_screens.h"

#include <utility>

namespace {
std::function<void(float)>& LoseHandler() {
    static std::function<void(float)> handler;
    return handler;
}
}  // namespace

void RunScreens::SetLoseHandlerForTests(std::function<void(float)> handler) { LoseHandler() = std::move(handler); }

void RunScreens::Lose(float delay) {
    // Calling an empty std::function would throw.
    if (LoseHandler()) LoseHandler()(delay);
}
void RunScreens::LooseRoutine(float) {}
void RunScreens::DisaleUpgradePanel() {}
