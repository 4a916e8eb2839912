#pragma once
// The benchmarks' squad of mixed ranks, built the same way wherever a bench
// needs one, so their figures compare.
#include <string>
#include <vector>

#include "engine/content/prefabs.h"
#include "engine/content/record.h"
#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "game/combat/enemy_spawner.h"
#include "game/combat/spawn_data.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"

namespace benchutil {

// The squad and the spawner the combat benchmarks fight with.
struct SquadArena {
    CopterStacking* squad = nullptr;
    EnemySpawner* spawner = nullptr;
};

// A long straight track, the player on it with the game's squad, and a spawner
// ahead of it that sends no waves of its own: as the first tap leaves a run,
// one frame in. The bench keeps its own count of enemies.
inline SquadArena BuildSquadArena(engine::Engine& engine, float frame) {
    using namespace engine;
    Scene& s = engine.activeScene();
    GameObject* track = s.CreateGameObject("Track");
    auto* spline = track->AddComponent<Spline>();
    spline->SetPoints({{0, 0, 0}, {0, 0, 5000}, {0, 0, 10000}});
    GameObject* follow = s.CreateGameObject("Track 9");
    auto* follower = follow->AddComponent<SplineFollower>();
    follower->Stop();
    follower->SetSpline(spline);
    follower->SetDistance(100);
    GameObject* player = s.CreateGameObject("Player", follow->transform());
    auto* controller = player->AddComponent<Controllers::Controller>();
    controller->PlayerSplines = follower;
    GameObject* mover = Instantiate(*Prefabs::Get("PlayerSquad"), player->transform());
    SquadArena arena;
    arena.squad = mover->GetComponentInChildren<CopterStacking>(true);
    GameObject* sp = s.CreateGameObject("Spawner", player->transform());
    arena.spawner = sp->AddComponent<EnemySpawner>();
    arena.spawner->spawnData = Records::Get<SpawnData>("SpawnData");
    arena.spawner->_player = controller;
    engine.Frame(frame);
    arena.squad->gameObject()->SetActive(true);
    arena.spawner->_spline = follower;
    return arena;
}

// Copters 1 to count - 1 join the squad (which holds its first already), one
// every three frames at their final slots in the row, outward on alternating
// sides; neighbours always differ in rank, so nothing merges.
inline void JoinCopterRow(engine::Engine& engine, CopterStacking& squad, int count, float frame) {
    engine::Transform* row = squad.mover.Get();
    for (int i = 1; i < count; ++i) {
        const int k = (i + 1) / 2;
        const int slot = i % 2 ? k : -k;
        const int rank = ((slot % 5) + 5) % 5;
        engine::GameObject* c = engine::Instantiate(*engine::Prefabs::Get("Copter" + std::to_string(rank)), nullptr);
        c->transform()->SetPosition(row->TransformPoint({static_cast<float>(slot), 1, 0}));
        for (int f = 0; f < 3; ++f) engine.Frame(frame);
    }
}

// The squad's live copters, in its order.
inline std::vector<Copter*> LiveCopters(const CopterStacking& squad) {
    std::vector<Copter*> copters;
    for (const auto& c : squad.targets)
        if (c) copters.push_back(c.Get());
    return copters;
}

}  // namespace benchutil
