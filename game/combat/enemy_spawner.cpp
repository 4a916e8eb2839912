/*
 * Drives the enemy side of a run. StartSpawn picks the kind of level and starts Waves, which fills
 * _aliveEnemies through SpawnEnemy and reads its size to decide when the next wave may come. On a
 * regular level KillAllEnemies stops the waves and StartBossFight is raised once the list is
 * empty. On a boss level Waves ends with SpawnBoss, and WaitForBossDie then turns the same list
 * into a win or a loss. Start has to run before StartSpawn, since it loads the wave record and the
 * templates.
 */
#include "game/combat/enemy_spawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_stats.h"
#include "game/combat/game_camera.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_extension_methods.h"
#include "game/shared/moments.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/lose_reason.h"
#include "game/ui/ui_instance.h"

using Game::Scripts::Tools::SceneExtensionMethods;

void EnemySpawner::Start() {
    // Levels count from 1 and the list from 0, so level 1 takes index 0. A level of 0 gives -1 and
    // falls to the random draw below.
    enemyNumber = LevelManager::_passedLevel - 1;
    // This points into spawnData's own list, so that list must not be resized or freed while the
    // spawner runs.
    enemiesData = spawnData && !spawnData->_spawnData.empty() ? &spawnData->_spawnData[0] : nullptr;
    if (enemiesData) {
        _phaseDelay = enemiesData->_phaseDelay;
        splines = enemiesData->_enemiesToSpawn;
        spawnersInRaw = enemiesData->_spawnersInRow;
    }
    // Level n uses template n; past the end of the list each level draws one.
    if (enemyNumber >= static_cast<int32_t>(splines.size()) || enemyNumber < 0)
        enemyNumber = engine::Random::Range(0, static_cast<int>(splines.size()));
    _aliveEnemies.clear();
}

void EnemySpawner::StartSpawn() {
    Moments::Note("run_starts");
    // Taken before either routine starts, because SpawnEnemy and SpawnBoss hand it to each new
    // enemy as the mover to stay ahead of.
    _spline = _player ? _player->PlayerSplines.Get() : nullptr;
    if (!IsBossLevel(LevelManager::_passedLevel)) {
        // The handle is kept so that KillAllEnemies can stop these otherwise endless waves. The
        // boss level's routine ends by itself.
        _waves = StartRoutine(SpawnRoutine());
    } else {
        StartRoutine(SpawnLvl10Routine());
    }
}

engine::Routine EnemySpawner::SpawnRoutine() {
    return Waves(enemiesData ? enemiesData->_aliveForNextPhase : SpawnEnemiesData::kAliveForNextPhase, false);
}

engine::Routine EnemySpawner::SpawnLvl10Routine() {
    return Waves(enemiesData ? enemiesData->_aliveForNextPhaseOnBossLevel
                             : SpawnEnemiesData::kAliveForNextPhaseOnBossLevel,
                 true);
}

engine::Routine EnemySpawner::Waves(int32_t maxAliveForNext, bool bossLevel) {
    co_await engine::Seconds(0.2f);
    while (true) {
        if (!pause) {
            for (int32_t n = 0; n < spawnersInRaw; ++n) {
                co_await engine::Seconds(0.05f);
                SpawnEnemy(phase);
            }
            Moments::Note("wave");
            pause = true;
        }
        // The countdown loses 0.5 on each pass, and passes are 0.2 seconds apart. A delay of 5
        // therefore runs out on the tenth pass, about 1.8 seconds after the wave is out, unless
        // few enough enemies are left sooner.
        _phaseDelay -= 0.5f;
        if (_phaseDelay <= 0.0f || static_cast<int32_t>(_aliveEnemies.size()) <= maxAliveForNext) {
            pause = false;
            ++phase;
            // The growth itself grows: with 4 enemies in the first wave, the next ones have 6, 9
            // and 13.
            spawnersInRaw += phase;
            _phaseDelay = (enemiesData ? enemiesData->_phaseDelay : 0.0f) + static_cast<float>(phase);
            // A boss level sends two waves, then the boss enemy (none to a run already lost).
            if (bossLevel && phase == 3) {
                if (!RunDecided()) SpawnBoss();
                co_return;
            }
        }
        co_await engine::Seconds(0.2f);
    }
}

// Returns nullptr and leaves the alive list as it was when the template or its Enemy is missing,
// so a wave can come out smaller than spawnersInRaw.
Enemy* EnemySpawner::SpawnEnemy(int32_t healthMultiplier) {
    if (enemyNumber < 0 || static_cast<size_t>(enemyNumber) >= splines.size() || !splines[enemyNumber]) return nullptr;
    engine::GameObject* copy = engine::Instantiate(*splines[enemyNumber]->gameObject(), nullptr);
    if (!copy) return nullptr;
    if (!copy->activeSelf()) copy->SetActive(true);
    Enemy* enemy = copy->GetComponentInChildren<Enemy>();
    if (!enemy) return nullptr;
    enemy->SetSpline(_spline.Get(), healthMultiplier, 0.0f);
    // OnDie is raised at the moment of death, so the enemy leaves the count that Waves compares
    // right away and not when its shell is destroyed a second later.
    enemy->OnDie.Add(this, &EnemySpawner::EnemyDie);
    _aliveEnemies.emplace_back(enemy);
    return enemy;
}

Enemy* EnemySpawner::SpawnBoss() {
    Moments::Note("boss_enemy");
    if (_bossText && UIInstance::instance)
        _bossTitle =
            SceneExtensionMethods::Copy(_bossText, engine::Ref<engine::Transform>(UIInstance::instance->transform()));
    Enemy* enemy = nullptr;
    if (_BossEnemy) {
        engine::GameObject* copy = engine::Instantiate(*_BossEnemy->gameObject(), nullptr);
        if (copy && !copy->activeSelf()) copy->SetActive(true);
        enemy = copy ? copy->GetComponentInChildren<Enemy>() : nullptr;
    }
    if (enemy) {
        const float speed = spawnData ? spawnData->_bossEnemySpeed : SpawnData::kBossEnemySpeed;
        // The multiplier also delays the boss enemy's drop, by 75 * 0.02 = 1.5 seconds. The health
        // SetSpline works out from it is replaced below, so this call must come before Health is
        // set.
        enemy->SetSpline(_spline.Get(), kBossMultiplier, speed,
                         spawnData ? spawnData->_bossEnemyAhead : SpawnData::kBossEnemyAhead);
        const int32_t damageLevel = enemy->playerdata ? enemy->playerdata->DamageIncrementer : 1;
        const int64_t perLevel =
            spawnData ? spawnData->_bossEnemyHealthPerDamageLevel : SpawnData::kBossEnemyHealthPerDamageLevel;
        // The product is made in 64 bits and held between 1 and the 32-bit maximum before level
        // growth: damage level 4 with 500 per level gives 2000.
        int64_t health = std::clamp<int64_t>(static_cast<int64_t>(damageLevel) * perLevel, 1, INT32_MAX);
        if (spawnData) {
            health =
                LevelGrownHealth(health, spawnData->_bossEnemyHealthGrowthPerLevel, 0.0f, LevelManager::_passedLevel);
            enemy->_killBonusTimes = spawnData->_bossEnemyKillBonusTimes;
        }
        enemy->Health = static_cast<int32_t>(health);
        enemy->OnDie.Add(this, &EnemySpawner::EnemyDie);
        _aliveEnemies.emplace_back(enemy);
        // The fight's view, turned to the boss enemy as it rides in.
        if (auto* cameras = engine::FindObjectOfType<GameCamera>()) cameras->MoveBackCam(enemy->transform());
    }
    // Started even when no boss enemy could be made, so the level still gets its result. With no
    // stragglers left, the first check is then a win.
    StartRoutine(WaitForBossDie());
    return enemy;
}

engine::SplineFollower* EnemySpawner::SquadMover() const { return GetComponentInParent<engine::SplineFollower>(); }

CopterStacking* EnemySpawner::Squad() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponentInChildren<CopterStacking>(true) : nullptr;
}

bool EnemySpawner::RunDecided() {
    return UIInstance::instance && UIInstance::instance->Result() != UIInstance::RunResult::None;
}

void EnemySpawner::EndBossFight() {
    // Clearing the reference afterwards lets a repeated call find nothing to destroy.
    if (_bossTitle) SceneExtensionMethods::Destroy(_bossTitle);
    _bossTitle = nullptr;
}

bool EnemySpawner::InReach(const Enemy& enemy) const {
    const float reach = spawnData ? spawnData->_bossEnemyReach : SpawnData::kBossEnemyReach;
    // Only the distance along z counts, in both directions. With a reach of 5 and the spawner at z
    // 100, an enemy at 97 or 103 is in reach however far to the side it stands.
    return std::abs(enemy.transform()->position().z - transform()->position().z) < reach;
}

engine::Routine EnemySpawner::WaitForBossDie() {
    while (true) {
        co_await engine::Seconds(0.5f);
        // Lost some other way meanwhile (the last copter rammed): nothing left to decide.
        if (RunDecided()) {
            EndBossFight();
            co_return;
        }
        // Enemies destroyed without raising OnDie leave null references behind. They have to go
        // before the checks below, which use the front entry and read each enemy without a null
        // test.
        std::erase_if(_aliveEnemies, [](const engine::Ref<Enemy>& e) { return !e; });
        CopterStacking* squad = Squad();
        // A copy: a dying copter makes the squad collect its list again.
        std::vector<engine::Ref<Copter>> copters;
        if (squad) copters = squad->targets;
        // Tested before the reach, both because front() needs a non-empty list and so that a
        // cleared field wins.
        if (_aliveEnemies.empty()) {
            EndBossFight();
            if (engine::SplineFollower* mover = SquadMover()) mover->followSpeed = 0.0f;
            for (auto& c : copters)
                if (c) c->StopShoot();
            if (UIInstance::instance) UIInstance::instance->Win(0.5f);
            co_return;
        }
        // The boss enemy counts too: while a straggler of the waves is the first
        // in the list the squad could pass right under it.
        const bool bossInReach = std::any_of(_aliveEnemies.begin(), _aliveEnemies.end(),
                                             [this](const engine::Ref<Enemy>& e) { return e->boss && InReach(*e); });
        if (InReach(*_aliveEnemies.front()) || bossInReach) {
            EndBossFight();
            LoseReason::Note(LoseReason::kBoss);
            if (UIInstance::instance) UIInstance::instance->StartRoutine(UIInstance::instance->LooseRoutine(0.5f));
            if (engine::SplineFollower* mover = SquadMover()) mover->followSpeed = 0.0f;
            for (auto& c : copters)
                if (c) c->Crash(LoseReason::kBoss);
            co_return;
        }
    }
}

// Setting Health to 0 does not call Die here, so the enemies stay in the list until a hit or a
// ramming takes them out.
void EnemySpawner::KillAllEnemies() {
    for (auto& e : _aliveEnemies)
        if (e && e->_spline) e->_spline->followSpeed = 3.0f;
    // The next hit of any size kills.
    for (auto& e : _aliveEnemies)
        if (e) e->Health = 0;
    // A wave sent after this point would refill the list and hold back StartBossFight.
    if (_waves) StopRoutine(_waves);
    _waves = {};
    StartRoutine(WaitForEnemiesDie());
}

engine::Routine EnemySpawner::WaitForEnemiesDie() {
    while (true) {
        // The wait comes first, so even with no enemy left the signal is raised a frame later and
        // not inside KillAllEnemies.
        co_await engine::NextFrame();
        std::erase_if(_aliveEnemies, [](const engine::Ref<Enemy>& e) { return !e; });
        if (_aliveEnemies.empty()) {
            if (StartBossFight.HasSubscribers()) StartBossFight.Invoke();
            co_return;
        }
    }
}

void EnemySpawner::EnemyDie(Enemy* enemy) {
    // This runs inside OnDie, while the enemy still exists and its reference is not yet null, so
    // the entry is found by its pointer.
    std::erase_if(_aliveEnemies, [enemy](const engine::Ref<Enemy>& e) { return e.Get() == enemy; });
}
