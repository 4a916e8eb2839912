/*
 * Draws boss health and picks a layout's boss record, with fallbacks for short tables.
 */
#include "game/combat/spawn_data.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/combat/enemy_boss.h"

int32_t SpawnBossData::Health() const {
    if (_maxMinHealth.empty()) return 0;
    if (_maxMinHealth.size() == 1) return _maxMinHealth[0];
    // The lower bound must come first: 100 and 150 give 100 to 149.
    return engine::Random::Range(_maxMinHealth[0], _maxMinHealth[1]);
}

const SpawnBossData* SpawnData::BossesFor(int32_t numberOfLevel) const {
    if (_bossesOnLevel.empty()) return nullptr;
    const size_t last = _bossesOnLevel.size() - 1;
    return &_bossesOnLevel[numberOfLevel < 0 ? 0 : std::min(static_cast<size_t>(numberOfLevel), last)];
}
