#pragma once
// SpawnData: the tuning of the enemy waves and of the bosses at the finish,
// one boss record per layout.
#include <cstdint>
#include <vector>

#include "engine/content/record.h"
#include "engine/core/ref.h"
#include "engine/spline/spline_follower.h"

class EnemyBoss;

struct SpawnEnemiesData {
    // Each a spline follower with an Enemy below it; a level uses one of them.
    std::vector<engine::Ref<engine::SplineFollower>> _enemiesToSpawn;
    // Base of each phase's countdown.
    float _phaseDelay = 6.0f;
    // Size of the first wave.
    int32_t _spawnersInRow = 3;

    template <class V>
    void Fields(V& v) {
        v("_enemiesToSpawn", _enemiesToSpawn);
        v("_phaseDelay", _phaseDelay);
        v("_spawnersInRow", _spawnersInRow);
    }
};

struct SpawnBossData {
    // Only the first is used.
    std::vector<engine::Ref<EnemyBoss>> _enemiesToSpawn;
    int32_t _bossCOuntOnLevel = 3;
    // Lowest health (included) and highest (excluded).
    std::vector<int32_t> _maxMinHealth;

    template <class V>
    void Fields(V& v) {
        v("_enemiesToSpawn", _enemiesToSpawn);
        v("_bossCOuntOnLevel", _bossCOuntOnLevel);
        v("_maxMinHealth", _maxMinHealth);
    }

    // A fresh draw in [_maxMinHealth[0], _maxMinHealth[1]); equal bounds give that value.
    int32_t Health() const;
};

class SpawnData : public engine::Record {
public:
    // Only the first entry is used.
    std::vector<SpawnEnemiesData> _spawnData;
    // One per layout number.
    std::vector<SpawnBossData> _bossesOnLevel;
    // Track speed of the boss enemy of every tenth level. Slower than the squad
    // (both run the same way), it is caught up on the track and must be shot
    // down before it is within reach.
    static constexpr float kBossEnemySpeed = 5.7f;
    float _bossEnemySpeed = kBossEnemySpeed;

    template <class V>
    void Fields(V& v) {
        v("_spawnData", _spawnData);
        v("_bossesOnLevel", _bossesOnLevel);
        v("_bossEnemySpeed", _bossEnemySpeed);
    }

    // The boss record of a layout; past the end of the table, the last one. nullptr when empty.
    const SpawnBossData* BossesFor(int32_t numberOfLevel) const;
};

// Complete for the code that holds the record; the boss's header includes this one.
#include "game/combat/enemy_boss.h"
