#pragma once
// A run in the test world, built in code as the game scene lays it out: a
// straight track along +z with the player's follower on it, the squad under
// Player/BottomMover, the enemy spawner under Player, enemy templates riding
// their own followers toward the squad, the wallet and the kill-money display.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/services/haptics.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/combat_types.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/enemy_stats.h"
#include "game/combat/ragdoll.h"
#include "game/combat/spawn_data.h"
#include "game/flow/level_manager.h"
#include "game/squad/controller.h"
#include "game/ui/money_show.h"
#include "tests/game/squad/squad_world.h"

namespace combattest {

using squadtest::kEnemy;

class CombatWorld : public squadtest::SquadWorld {
public:
    explicit CombatWorld(uint64_t seed = 1234) : SquadWorld(1.0f / 60.0f, seed) {
        RegisterCombatTypes();
        MakeTable(1, false);
        enemyStats.moveSpeed = {4, 4};
        enemyStats.HealthOnLevel = {{{10}}};
        UpgradeLevel kill;
        kill.LevelShow = 5;
        kill.LevelAdd = 3;
        kill.Level = 2;
        killBonus.upgradeLevels = {kill};
    }

    EnemyStats enemyStats;
    Upgradable killBonus;
    SpawnData spawnData;

    engine::Spline* track = nullptr;
    engine::SplineFollower* playerFollower = nullptr;
    EnemySpawner* spawner = nullptr;
    Controllers::Controller* controller = nullptr;

    // A straight track along +z and the player riding it at `start`, not yet moving.
    void MakeRun(float start = 20.0f, float length = 600.0f) {
        engine::GameObject* t = w.Create("Track");
        track = t->AddComponent<engine::Spline>();
        track->SetPoints({{0, 0, 0}, {0, 0, length / 2}, {0, 0, length}});
        engine::GameObject* f = w.Create("Follower");
        playerFollower = f->AddComponent<engine::SplineFollower>();
        playerFollower->autoPlay = false;
        playerFollower->Stop();
        playerFollower->SetSpline(track);
        playerFollower->SetDistance(start);
        MakeSquad();
        player->transform()->SetParent(f->transform(), false);
    }

    // The steering controller on the player, with the spawner it starts.
    void MakeController() {
        controller = player->AddComponent<Controllers::Controller>();
        controller->PlayerSplines = playerFollower;
        controller->copterStacking = squad;
        controller->_bottomMover = bottomMover;
    }

    EnemySpawner* MakeSpawner() {
        engine::GameObject* go = w.Create("Spawner", player->transform());
        spawner = go->AddComponent<EnemySpawner>();
        spawner->spawnData = &spawnData;
        if (!controller) MakeController();
        spawner->_player = controller;
        controller->spawner = spawner;
        return spawner;
    }

    // An enemy template: a follower running toward the squad with the rider below it.
    engine::SplineFollower* MakeEnemyTemplate(const std::string& name = "EnemyRider", bool boss = false) {
        engine::GameObject* root = templates().CreateGameObject(name);
        auto* follower = root->AddComponent<engine::SplineFollower>();
        follower->direction = engine::FollowDirection::Backward;
        engine::GameObject* rider = templates().CreateGameObject("Enemy", root->transform());
        rider->SetLayer(kEnemy);
        auto* e = rider->AddComponent<Enemy>();
        e->stats = &enemyStats;
        e->playerdata = &stats;
        e->_upgradable = &killBonus;
        e->boss = boss;
        auto* col = rider->AddComponent<engine::SphereCollider>();
        col->radius = 0.5f;
        engine::GameObject* label = templates().CreateGameObject("Health", rider->transform());
        label->AddComponent<engine::WorldText>();
        label->AddComponent<StackVisualUI>()->needLook = true;
        return follower;
    }

    // A copy of a template placed by hand, as the spawner places it.
    Enemy* PlaceEnemy(engine::SplineFollower* tmpl, int wave = 1, float movespeed = 0.0f) {
        engine::GameObject* copy = engine::Instantiate(*tmpl->gameObject(), nullptr);
        Enemy* e = copy->GetComponentInChildren<Enemy>();
        e->SetSpline(playerFollower, wave, movespeed);
        return e;
    }

    // The kill-money display of the wallet's canvas.
    MoneyShow* moneyShow = nullptr;
    void MakeMoneyShow() {
        if (!wallet) MakeWallet();
        engine::GameObject* coin = w.Create("Coin", wallet->transform());
        coin->AddComponent<engine::RectTransform>();
        engine::GameObject* icon = w.Create("MoneyIcon", wallet->transform());
        auto* iconRect = icon->AddComponent<engine::RectTransform>();
        icon->AddComponent<engine::Image>();
        icon->SetActive(false);
        engine::GameObject* show = w.Create("MoneyShow", wallet->transform());
        show->AddComponent<engine::RectTransform>();
        moneyShow = show->AddComponent<MoneyShow>();
        moneyShow->moveTarget = coin->GetComponent<engine::RectTransform>();
        moneyShow->moneyTemplate = iconRect;
    }

    // The panels the results open.
    engine::GameObject* winPanel = nullptr;
    engine::GameObject* choosePanel = nullptr;
    void MakePanels() {
        if (!wallet) MakeWallet();
        winPanel = w.Create("WinPanel", wallet->transform());
        winPanel->SetActive(false);
        choosePanel = w.Create("ChoosePanel", wallet->transform());
        choosePanel->SetActive(false);
        wallet->winPanel = winPanel;
        wallet->choosePanel = choosePanel;
    }

    std::vector<Enemy*> LiveEnemies() {
        std::vector<Enemy*> out;
        for (Enemy* e : w.scene().FindObjectsOfType<Enemy>())
            if (e->gameObject()->activeInHierarchy()) out.push_back(e);
        return out;
    }
};

}  // namespace combattest
