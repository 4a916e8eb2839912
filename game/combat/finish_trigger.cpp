/*
 * Runs the end of a level from the squad's entry to the result. The entry kills the remaining
 * enemies and waits for the spawner's event, which starts the boss fight: shooting stops, bosses
 * are made, the camera turns and the steering goes. A routine then lets the copters shoot and
 * checks twice a second for a lost run or an empty boss list. That list is the shared state:
 * SpawnBoss fills it, and both EnemyDie and the routine remove from it.
 */
#include "game/combat/finish_trigger.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "game/combat/enemy_boss.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/game_camera.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_extension_methods.h"
#include "game/shared/closest.h"
#include "game/shared/moments.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/ui/ui_instance.h"

using engine::Vec3;
using Game::Scripts::Tools::SceneExtensionMethods;

void FinishTrigger::Start() {
    _playercontroller = engine::FindObjectOfType<Controllers::Controller>();
    enemyBosses.clear();
    gameCamera = engine::FindObjectOfType<GameCamera>();
}

const std::vector<engine::Ref<Copter>>& FinishTrigger::AllCopters() const {
    // The fallback is static because the function returns a reference, which must outlive the
    // call.
    static const std::vector<engine::Ref<Copter>> kNone;
    return _squad ? _squad->targets : kNone;
}

void FinishTrigger::OnTriggerEnter(engine::Collider& other) {
    // On a boss-enemy level the spawner alone decides the run: waves ended here
    // would take the boss enemy's health, and a second fight a second result.
    if (EnemySpawner::IsBossLevel(LevelManager::_passedLevel)) return;
    auto* squad = other.gameObject()->GetComponent<CopterStacking>();
    // The volume and body go at the end of this step; until then a second report is ignored here.
    if (!squad || _copterStacking) return;
    // Setting this marks the entry as taken, and the guard above tests it.
    _copterStacking = squad->transform();
    _squad = squad;
    WaitFOrEnemiesDie();
    if (auto* body = GetComponent<engine::Rigidbody>()) SceneExtensionMethods::DestroyComponent(body);
    if (auto* box = GetComponent<engine::BoxCollider>()) SceneExtensionMethods::DestroyComponent(box);
}

void FinishTrigger::WaitFOrEnemiesDie() {
    spawner = engine::FindObjectOfType<EnemySpawner>();
    if (!spawner) {
        // No waves to end: the fight starts at once.
        StartBossFight();
        return;
    }
    spawner->KillAllEnemies();
    spawner->StartBossFight.Add(this, &FinishTrigger::StartBossFight);
}

void FinishTrigger::StartBossFight() {
    Moments::Note("boss_fight");
    // Unsubscribes first, so a later event from the spawner cannot start a second fight.
    if (spawner) spawner->StartBossFight.Remove(this, &FinishTrigger::StartBossFight);
    StopCoptersShoot();
    // Must come before the camera move, which looks at the first boss made, and before the
    // controller is destroyed, as each boss takes its target from it.
    SpawnBoss();
    if (gameCamera)
        gameCamera->MoveBackCam(!enemyBosses.empty() && enemyBosses[0] ? enemyBosses[0]->transform() : nullptr);
    if (_bossText && UIInstance::instance)
        _bossTitle =
            SceneExtensionMethods::Copy(_bossText, engine::Ref<engine::Transform>(UIInstance::instance->transform()));
    if (_playercontroller) SceneExtensionMethods::DestroyComponent(_playercontroller.Get());
    if (_copterStacking && _copterStacking->parent())
        engine::Tween::LocalMove(_copterStacking->parent(), {0, 0, 0}, 0.2f);
}

void FinishTrigger::StopCoptersShoot() {
    for (const auto& c : AllCopters())
        if (c) c->StopShoot();
}

void FinishTrigger::Reshuffle(std::vector<engine::Ref<engine::Transform>>& ts) {
    const int n = static_cast<int>(ts.size());
    for (int i = 0; i < n; ++i)
        std::swap(ts[static_cast<size_t>(i)], ts[static_cast<size_t>(engine::Random::Range(i, n))]);
}

void FinishTrigger::SpawnBoss() {
    _bossesData = data ? data->BossesFor(LevelManager::_numberOfLevel) : nullptr;
    if (_bossesData) boss = _bossesData->_enemiesToSpawn;
    // The loop below takes points from the front, so shuffling gives a random choice of places
    // with no point used twice.
    Reshuffle(spawnPoints);
    // Only the first template is used, however many the layout lists.
    EnemyBoss* prefab = !boss.empty() ? boss[0].Get() : nullptr;
    // Never more bosses than points to stand on.
    const int count =
        _bossesData && prefab ? std::min<int>(_bossesData->_bossCOuntOnLevel, static_cast<int>(spawnPoints.size())) : 0;
    for (int i = 0; i < count; ++i) {
        engine::Transform* point = spawnPoints[static_cast<size_t>(i)].Get();
        if (!point) continue;
        engine::GameObject* copy = engine::Instantiate(*prefab->gameObject(), nullptr);
        if (!copy) continue;
        // Takes only the position from the point; the boss starts with the same fixed rotation at
        // every one.
        copy->transform()->SetPositionAndRotation(point->position(), engine::Quat(1, 0, 0, 0));
        copy->transform()->SetLocalScale(Vec3(engine::Random::Range(kMinScale, kMaxScale)));
        auto* b = copy->GetComponent<EnemyBoss>();
        if (!b) continue;
        // The controller is removed in this same step; the boss needs its object, not the component.
        if (_playercontroller) {
            // Set before the copy is activated, so whatever activation runs finds its target in
            // place.
            b->_player = _playercontroller;
            b->moveTarget = _playercontroller->transform();
        }
        if (!copy->activeSelf()) copy->SetActive(true);
        enemyBosses.emplace_back(b);
        b->OnDie.Add(this, &FinishTrigger::EnemyDie);
    }
    // Starts even when no boss was made: the list is then empty at the first check, and the level
    // ends as won after about 1.5 seconds.
    StartRoutine(WaitForBossDie());
}

bool FinishTrigger::RunLost() {
    return UIInstance::instance && UIInstance::instance->Result() == UIInstance::RunResult::Lost;
}

engine::Until FinishTrigger::SecondsUnlessLost(float seconds) {
    // The deadline is fixed once and captured by value, so the condition stays valid after this
    // function returns.
    const double until = engine::Time::timeAsDouble() + static_cast<double>(seconds);
    return engine::Until([until] { return RunLost() || engine::Time::timeAsDouble() >= until; });
}

void FinishTrigger::EndFight() {
    StopCoptersShoot();
    if (_bossTitle) SceneExtensionMethods::Destroy(_bossTitle);
    _bossTitle = nullptr;
}

engine::Routine FinishTrigger::WaitForBossDie() {
    co_await SecondsUnlessLost(1.0f);
    // A boss that has reached the squad has lost the run: the copters shoot no
    // more, so the bosses left cannot be shot down to a win after it.
    if (RunLost()) {
        EndFight();
        co_return;
    }
    // Loops over a copy of the list, so a change to the squad's live list during these calls
    // cannot break the iteration.
    for (const auto& c : std::vector<engine::Ref<Copter>>(AllCopters())) {
        if (!c) continue;
        c->DisableAll();
        c->StartShoot();
    }
    while (true) {
        // Aims again on every pass, as bosses move and the closest one may have died.
        RotateCopterToClosestEnemy();
        co_await SecondsUnlessLost(0.5f);
        // Tested before the empty list, so a run lost in the same half second as the last boss's
        // death stays lost.
        if (RunLost()) {
            EndFight();
            co_return;
        }
        // Drops references whose boss is gone without EnemyDie having removed it; otherwise the
        // list would never empty and the fight never end.
        std::erase_if(enemyBosses, [](const engine::Ref<EnemyBoss>& b) { return !b; });
        if (enemyBosses.empty()) {
            EndFight();
            if (UIInstance::instance) {
                // Layout 0 goes straight to the win; the others leave the outcome to CheckLevel.
                if (LevelManager::_numberOfLevel != 0) {
                    UIInstance::instance->CheckLevel();
                } else {
                    UIInstance::instance->Win(0.5f);
                }
            }
            co_return;
        }
    }
}

void FinishTrigger::RotateCopterToClosestEnemy() {
    EnemyBoss* b = GetClosestEnemy(enemyBosses);
    if (!b) return;
    for (const auto& c : AllCopters())
        if (c) c->RotateTowards(b);
}

EnemyBoss* FinishTrigger::GetClosestEnemy(const std::vector<engine::Ref<EnemyBoss>>& enemies) const {
    // Distance is measured from the finish line's own position, not from the squad, so all copters
    // turn to the same boss.
    return ClosestTo(transform()->position(), enemies);
}

void FinishTrigger::EnemyDie(EnemyBoss* enemy) {
    // Removal comes before the camera check, because the win depends on this list even with no
    // camera.
    std::erase_if(enemyBosses, [enemy](const engine::Ref<EnemyBoss>& b) { return b.Get() == enemy; });
    if (!gameCamera) return;
    // The view keeps to a boss still fighting, not to the one gone (and, the
    // last gone, holds still before it shakes).
    engine::Transform* next = nullptr;
    // Takes the first live boss in order of creation, not the closest.
    for (const auto& b : enemyBosses)
        if (b) {
            next = b->transform();
            break;
        }
    // Must precede the shake: ShakeCam adds the camera's own noise only while lookAt is set, and
    // this call sets or clears it.
    gameCamera->FrameBoss(next);
    gameCamera->ShakeCam();
}
