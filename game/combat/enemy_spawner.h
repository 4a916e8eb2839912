#pragma once
// EnemySpawner: sends the run's enemies in growing waves from the first tap
// until the finish line ends them. Every tenth played level it sends two waves
// and then the boss enemy, and decides the run itself.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/spline/spline_follower.h"
#include "game/combat/spawn_data.h"

#include "game/combat/enemy.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/wave_starter.h"

namespace Controllers {
class Controller;
}

class EnemySpawner : public engine::Component, public WaveStarter {
public:
    // A spline follower with an Enemy below it whose boss flag is set.
    engine::Ref<engine::SplineFollower> _BossEnemy;
    engine::Ref<SpawnData> spawnData;
    // The wave record in use (an entry of spawnData), taken at set-up.
    const SpawnEnemiesData* enemiesData = nullptr;
    // Countdown of the current phase.
    float _phaseDelay = 0.0f;
    // Raised once no enemy is left after the wave end.
    engine::Signal<> StartBossFight;
    // Current wave; also the health multiplier of its enemies.
    int32_t phase = 1;
    // Enemies of the current wave.
    int32_t spawnersInRaw = 0;
    engine::Ref<Controllers::Controller> _player;
    // The squad's mover, taken at StartSpawn.
    engine::Ref<engine::SplineFollower> _spline;
    std::vector<engine::Ref<engine::SplineFollower>> splines;
    // The one template of splines used for the whole level.
    int32_t enemyNumber = 0;
    // The current wave is out and its countdown runs.
    bool pause = false;
    // Made and not yet dead or spent, in order of creation.
    std::vector<engine::Ref<Enemy>> _aliveEnemies;
    engine::Ref<engine::GameObject> _bossText;
    // The boss title on the screen while the boss enemy is out.
    engine::Ref<engine::GameObject> _bossTitle;

    template <class V>
    void Fields(V& v) {
        v("_BossEnemy", _BossEnemy);
        v("spawnData", spawnData);
        v("_player", _player);
        v("_bossText", _bossText);
    }

    // The boss enemy's health multiplier (its speed, start and reach are in the record).
    static constexpr int32_t kBossMultiplier = 75;

    void Start() override;
    // Called once, at the player's first tap.
    void StartSpawn() override;
    // The wave end at the finish line.
    void KillAllEnemies();

    engine::Routine SpawnRoutine();
    engine::Routine SpawnLvl10Routine();
    engine::Routine WaitForBossDie();
    engine::Routine WaitForEnemiesDie();

    Enemy* SpawnEnemy(int32_t healthMultiplier);
    Enemy* SpawnBoss();
    void EnemyDie(Enemy* enemy);

    // Played levels 10, 20, 30, ... end with the boss enemy.
    static bool IsBossLevel(int32_t passedLevel) { return passedLevel > 0 && passedLevel % 10 == 0; }

private:
    // Shared body of both wave routines; maxAliveForNext is the record's threshold for the kind of level.
    engine::Routine Waves(int32_t maxAliveForNext, bool bossLevel);
    // The run has its result already (a boss level can be lost to the waves).
    static bool RunDecided();
    // The run is decided: the boss title goes.
    void EndBossFight();
    // Within reach of the squad: closer than the record's reach along the run (world z).
    bool InReach(const Enemy& enemy) const;
    engine::SplineFollower* SquadMover() const;
    CopterStacking* Squad() const;
    engine::RoutineHandle _waves{};
};

// Complete for the code that holds a spawner; the controller's header includes this one.
#include "game/squad/controller.h"
