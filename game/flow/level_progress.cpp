#include "game/flow/level_progress.h"

#include <cstdint>
#include <string>

#include "game/flow/level_manager.h"

void LevelProgress::Start() {
    for (size_t i = 0; i < leveltext.size(); ++i)
        // Counted in 64 bits: the labels after a level near the 32-bit limit still read right.
        if (leveltext[i])
            leveltext[i]->SetText(
                std::to_string(static_cast<int64_t>(LevelManager::_passedLevel) + static_cast<int64_t>(i)));
    StartRoutine(FillRoutine());
}

void LevelProgress::FIll(float emount) {
    if (fillImage) fillImage->SetFillAmount(emount);
}

float LevelProgress::EndPosition(const engine::SplineFollower& follower) {
    const engine::Spline* track = follower.GetSpline();
    if (!track || follower.direction == engine::FollowDirection::Backward) return 0.0f;
    return track->Length();
}

float LevelProgress::Progress(float start, float current, float end) {
    const float span = end - start;
    // Starting at the end means there is nothing left to travel.
    if (span == 0.0f) return 1.0f;
    return (current - start) / span;
}

engine::Routine LevelProgress::FillRoutine() {
    // The level controller has hung the squad on its follower by then.
    co_await engine::Seconds(1.0f);
    if (!currentSpline) co_return;
    const float start = currentSpline->GetDistance();
    while (true) {
        co_await engine::NextFrame();
        if (!currentSpline || !fillImage) continue;
        fillImage->SetFillAmount(Progress(start, currentSpline->GetDistance(), EndPosition(*currentSpline)));
    }
}
