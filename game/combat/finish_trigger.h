#pragma once
// FinishTrigger: the finish line. The squad's entry ends the waves; once no
// enemy is left the steering is taken away, the camera turns to the arena and
// the bosses come. All bosses dead wins the level.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/combat/spawn_data.h"

#include "game/combat/enemy_boss.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/game_camera.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"

class FinishTrigger : public engine::Component {
public:
    engine::Ref<SpawnData> data;
    // The layout's boss templates, taken when the bosses are made.
    std::vector<engine::Ref<EnemyBoss>> boss;
    // The layout's boss record, taken when the bosses are made.
    const SpawnBossData* _bossesData = nullptr;
    // The bosses' start points; shuffled in place.
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    engine::Ref<Controllers::Controller> _playercontroller;
    // Bosses not yet dead, in order of creation.
    std::vector<engine::Ref<EnemyBoss>> enemyBosses;
    // The squad, whose live copter list the fight reads.
    engine::Ref<CopterStacking> _squad;
    engine::Ref<engine::GameObject> _bossText;
    // The boss title on the screen while the fight lasts.
    engine::Ref<engine::GameObject> _bossTitle;
    engine::Ref<GameCamera> gameCamera;
    engine::Ref<engine::Transform> _copterStacking;
    engine::Ref<EnemySpawner> spawner;

    template <class V>
    void Fields(V& v) {
        v("data", data);
        v("spawnPoints", spawnPoints);
        v("_bossText", _bossText);
    }

    // The most bosses a layout may ask for; a finish line holds this many points.
    static constexpr int kMaxBosses = 5;
    static constexpr float kMinScale = 0.6f;
    static constexpr float kMaxScale = 1.6f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void WaitFOrEnemiesDie();
    void StartBossFight();
    void StopCoptersShoot();
    void SpawnBoss();
    static void Reshuffle(std::vector<engine::Ref<engine::Transform>>& ts);
    void EnemyDie(EnemyBoss* enemy);
    engine::Routine WaitForBossDie();
    void RotateCopterToClosestEnemy();
    EnemyBoss* GetClosestEnemy(const std::vector<engine::Ref<EnemyBoss>>& enemies) const;

    // The squad's copters (its live list); empty before the squad arrives.
    const std::vector<engine::Ref<Copter>>& AllCopters() const;

private:
    // A boss has reached the squad (or the run was lost some other way).
    static bool RunLost();
    // Seconds of game time, cut short when the run is lost.
    static engine::Until SecondsUnlessLost(float seconds);
    // The fight is over, either way: the copters stop and the title goes.
    void EndFight();
};
