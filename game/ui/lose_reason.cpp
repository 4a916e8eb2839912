/*
 * Keeps the latest reason in state held by the engine rather than in the component, so it can be
 * noted without a lose screen at hand; enabling the screen joins it with the progress.
 */
#include "game/ui/lose_reason.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace {
struct NotedReason {
    std::string reason;
};
}  // namespace

void LoseReason::Note(const char* reason) { engine::Engine::State<NotedReason>().reason = reason; }

std::string LoseReason::Noted() { return engine::Engine::State<NotedReason>().reason; }

std::string LoseReason::Describe(const std::string& reason, float progress) {
    // Floored, so a squad a step short of the finish never reads 100%.
    const int percent = static_cast<int>(std::floor(std::clamp(progress, 0.0f, 1.0f) * 100.0f));
    // An empty reason drops its line. A progress of 0.999 reads 99%.
    std::string out = reason.empty() ? std::string() : reason + "\n";
    return out + "the squad got " + std::to_string(percent) + "% of the way";
}

void LoseReason::OnEnable() {
    if (!reasonText) return;
    reasonText->SetText(Describe(Noted(), progressFill ? progressFill->GetFillAmount() : 0.0f));
}
