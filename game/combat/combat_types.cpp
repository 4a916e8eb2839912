#include "game/combat/combat_types.h"

#include "engine/content/content_rules.h"
#include "engine/content/record.h"
#include "engine/core/type_registry.h"
#include "game/combat/attacker.h"
#include "game/combat/damage_showing.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_boss.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/enemy_stats.h"
#include "game/combat/finish_trigger.h"
#include "game/combat/game_camera.h"
#include "game/combat/health_bar.h"
#include "game/combat/health_panel_position.h"
#include "game/combat/ragdoll.h"
#include "game/combat/spawn_data.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/squad/stack_visual_ui.h"
#include "game/ui/money_show.h"

void RegisterCombatTypes() {
    using engine::ContentRules;
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Attacker>("Attacker");
    TypeRegistry::RegisterComponent<DamageShowing>("DamageShowing");
    TypeRegistry::RegisterComponent<HealthPanelPosition>("HealthPanelPosition");
    TypeRegistry::RegisterComponent<HealthBar>("HealthBar");
    TypeRegistry::RegisterComponent<Enemy>("Enemy");
    TypeRegistry::RegisterComponent<Ragdoll>("Ragdoll");
    TypeRegistry::RegisterComponent<EnemySpawner>("EnemySpawner");
    TypeRegistry::RegisterComponent<EnemyBoss>("EnemyBoss");
    TypeRegistry::RegisterComponent<FinishTrigger>("FinishTrigger");
    TypeRegistry::RegisterComponent<GameCamera>("GameCamera");
    engine::RegisterRecordType<EnemyStats>("EnemyStats");
    engine::RegisterRecordType<SpawnData>("SpawnData");

    // A health table and a boss record for every layout; lists the code reads
    // by index hold what it reads. "PerLevel(field, n)" asks for at least n entries.
    // An enemy that does not move never arrives and one without health is dead on arrival:
    // either way the waves never end. Health stays far from the 32-bit end that the
    // wave and damage multipliers climb towards.
    // A level's growth is a share of the drawn health, at most all of it; the squared term a hundredth of that.
    ContentRules::For("EnemyStats")
        .PerLevel("HealthOnLevel")
        .PerLevel("moveSpeed", 2)
        .PerLevel("HealthOnLevel._health", 1)
        .Range("moveSpeed", 0.01, 1000)
        .Range("HealthOnLevel._health", 1, 1000000)
        .Range("_healthGrowthPerLevel", 0, 1)
        .Range("_healthGrowthPerLevelSquared", 0, 0.01);
    ContentRules::For("SpawnData")
        .PerLevel("_bossesOnLevel")
        .PerLevel("_spawnData", 1)
        .PerLevel("_spawnData._enemiesToSpawn", 1)
        .Required("_spawnData._enemiesToSpawn")
        .TargetHas("_spawnData._enemiesToSpawn", "Enemy", true)
        .PerLevel("_bossesOnLevel._enemiesToSpawn", 1)
        .Required("_bossesOnLevel._enemiesToSpawn")
        .PerLevel("_bossesOnLevel._maxMinHealth", 2)
        .Range("_bossHealthGrowthPerLevel", 0, 1)
        .Range("_bossHealthGrowthPerLevelSquared", 0, 0.01)
        .Range("_bossesOnLevel._maxMinHealth", 1, 1000000)
        // The first wave's size: each wave adds its number to it, one enemy every 0.05 s.
        .Range("_spawnData._spawnersInRow", 1, 100)
        .Range("_spawnData._phaseDelay", 0, 3600)
        // 0 waits for every enemy of a wave (or its countdown) before the next.
        .Range("_spawnData._aliveForNextPhase", 0, 1000)
        .Range("_spawnData._aliveForNextPhaseOnBossLevel", 0, 1000)
        // Every finish line has kMaxBosses points to stand them on.
        .Range("_bossesOnLevel._bossCOuntOnLevel", 0, FinishTrigger::kMaxBosses)
        // A boss enemy that stands still would be placed as a regular enemy.
        .Range("_bossEnemySpeed", 0.1, 100)
        // It starts ahead of the squad (else it is reached at once) and is reached
        // before it is passed: the reach stays well short of the start.
        .Range("_bossEnemyAhead", 1, 200)
        .Range("_bossEnemyReach", 0.1, 50)
        .Range("_bossEnemyHealthPerDamageLevel", 1, 1000000)
        .Range("_bossEnemyHealthGrowthPerLevel", 0, 1)
        .Range("_bossEnemyKillBonusTimes", 1, 1000);
    ContentRules::For("Enemy").Required("stats").Required("_upgradable");
    // An enemy's kill money is the first level of its bonus record.
    ContentRules::For("Upgradable").PerLevel("upgradeLevels", 1);
    ContentRules::For("EnemyBoss").Required("stats");
    ContentRules::For("EnemySpawner")
        .Required("spawnData")
        .Required("_player")
        .Required("_BossEnemy")
        .TargetHas("_BossEnemy", "Enemy", true);
    ContentRules::For("FinishTrigger")
        .Required("data")
        .Required("spawnPoints")
        .PerLevel("spawnPoints", FinishTrigger::kMaxBosses);
}
