#include "game/track/obstacle_detector.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/squad/copter.h"
#include "game/ui/lose_reason.h"

void ObstacleDetector::OnTriggerEnter(engine::Collider& other) {
    // Only a copter's own collider counts, not its merge sensor.
    Copter* copter = other.gameObject()->GetComponent<Copter>();
    if (!copter || enter) return;
    enter = true;
    copter->Crash(LoseReason::kBarrier);
}
