/*
 * Sets up the level once, at start, from the number LevelManager holds by then. A failed check or
 * copy returns before the player, base or progress bar is touched.
 */
#include "game/level/level_controller.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/spline/spline.h"
#include "game/flow/level_manager.h"

void LevelController::Start() {
    const int32_t n = LevelManager::_numberOfLevel;
    // The bounds are tested before either list is indexed: with three layouts, number 3 stops
    // here.
    if (n < 0 || static_cast<size_t>(n) >= spline.size() || static_cast<size_t>(n) >= levels.size() || !spline[n] ||
        !levels[n]) {
        engine::Log::Error("LevelController: no layout or track follower for layout " + std::to_string(n));
        return;
    }
    engine::SplineFollower* follower = spline[n].Get();

    engine::GameObject* layout = engine::Instantiate(*levels[n]);
    if (!layout) return;
    layout->SetActive(true);

    if (player) {
        engine::Transform* t = player->transform();
        t->SetParent(follower->transform(), false);
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    }

    follower->SetSpline(layout->GetComponent<engine::Spline>());
    if (player) player->PlayerSplines = follower;

    if (meta) {
        if (auto* base = meta->GetComponent<engine::SplineFollower>()) {
            // Reads the track back from the player's follower, so this must come after SetSpline
            // above.
            base->SetSpline(follower->GetSpline());
            base->SetOffset(follower->GetOffset());
            base->SetPercent(0.0);
        }
    }

    if (progress) progress->currentSpline = follower;
}
