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
    // A wave comes before its countdown ends once no more than this many
    // enemies are alive; a boss level waits for fewer.
    static constexpr int32_t kAliveForNextPhase = 5;
    static constexpr int32_t kAliveForNextPhaseOnBossLevel = 2;
    int32_t _aliveForNextPhase = kAliveForNextPhase;
    int32_t _aliveForNextPhaseOnBossLevel = kAliveForNextPhaseOnBossLevel;

    template <class V>
    void Fields(V& v) {
        v("_enemiesToSpawn", _enemiesToSpawn);
        v("_phaseDelay", _phaseDelay);
        v("_spawnersInRow", _spawnersInRow);
        v("_aliveForNextPhase", _aliveForNextPhase);
        v("_aliveForNextPhaseOnBossLevel", _aliveForNextPhaseOnBossLevel);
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
    // As the riders' health growth, for a finish boss's drawn health: n levels
    // past the first multiply it by 1 + a × n + b × n² (both 0: the layout's range alone).
    float _bossHealthGrowthPerLevel = 0.0f;         // a
    float _bossHealthGrowthPerLevelSquared = 0.0f;  // b
    // Track speed of the boss enemy of every tenth level. Slower than the squad
    // (both run the same way), it is caught up on the track and must be shot
    // down before it is within reach.
    static constexpr float kBossEnemySpeed = 5.7f;
    float _bossEnemySpeed = kBossEnemySpeed;
    // Where the boss enemy starts, in track units ahead of the squad, and how
    // close along the run (world z) it must come to have reached the squad.
    static constexpr float kBossEnemyAhead = 20.0f;
    static constexpr float kBossEnemyReach = 4.0f;
    float _bossEnemyAhead = kBossEnemyAhead;
    float _bossEnemyReach = kBossEnemyReach;
    // The boss enemy's health per damage step the squad has bought, and its
    // growth with the level: n levels past the first multiply it by 1 + a × n
    // (a alone: the squad's fire-rate steps add up more slowly than the riders grow).
    static constexpr int32_t kBossEnemyHealthPerDamageLevel = 1000;
    int32_t _bossEnemyHealthPerDamageLevel = kBossEnemyHealthPerDamageLevel;
    float _bossEnemyHealthGrowthPerLevel = 0.0f;
    // What shooting the boss enemy pays, in kill bonuses: a tenth level has
    // two short waves and no base visit, and should still pay a level's worth.
    int32_t _bossEnemyKillBonusTimes = 1;

    template <class V>
    void Fields(V& v) {
        v("_spawnData", _spawnData);
        v("_bossesOnLevel", _bossesOnLevel);
        v("_bossHealthGrowthPerLevel", _bossHealthGrowthPerLevel);
        v("_bossHealthGrowthPerLevelSquared", _bossHealthGrowthPerLevelSquared);
        v("_bossEnemySpeed", _bossEnemySpeed);
        v("_bossEnemyAhead", _bossEnemyAhead);
        v("_bossEnemyReach", _bossEnemyReach);
        v("_bossEnemyHealthPerDamageLevel", _bossEnemyHealthPerDamageLevel);
        v("_bossEnemyHealthGrowthPerLevel", _bossEnemyHealthGrowthPerLevel);
        v("_bossEnemyKillBonusTimes", _bossEnemyKillBonusTimes);
    }

    // The boss record of a layout; past the end of the table, the last one. nullptr when empty.
    const SpawnBossData* BossesFor(int32_t numberOfLevel) const;
};

// Complete for the code that holds the record; the boss's header includes this one.
#include "game/combat/enemy_boss.h"
