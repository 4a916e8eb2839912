#include "game/track/obstacle_parent.h"

#include "engine/core/random.h"

void ObstacleParent::Start() {
    // The content checks keep the list filled; an empty one shows nothing rather than fail.
    if (objs.empty()) return;
    const auto& chosen = objs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(objs.size())))];
    if (chosen) chosen->SetActive(true);
}
