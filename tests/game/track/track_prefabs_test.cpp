// The obstacle, barrel and coin templates as the game content has them, under
// the game's own collision layers: the squad's copters shoot the barrel, the
// squad's volume takes the coin, an obstacle takes a copter.
#include <gtest/gtest.h>

#include "engine/audio_source/audio_source_types.h"
#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/physics/physics_types.h"
#include "engine/render/scene/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"
#include "game/combat/enemy.h"
#include "game/combat/ragdoll.h"
#include "game/game_types.h"
#include "game/track/explodive_barrel.h"
#include "game/track/money.h"
#include "game/track/obstacle_detector.h"
#include "game/track/obstacle_parent.h"
#include "game/ui/money_show.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;

namespace {

// Each test gets freshly loaded templates, which TearDown unloads again. `player` and `squad` stay
// null until MakeSquad runs, so Fly and Copters may only be called after it.
struct TrackPrefabs : ::testing::Test {
    squadtest::SquadWorld s;
    ContentCheckResult loaded;
    GameObject* player = nullptr;
    CopterStacking* squad = nullptr;

    void SetUp() override {
        // PlayerSquad, which MakeSquad instantiates, is not among these names; it has to come in
        // with the squad's own list appended below.
        std::vector<std::string> prefabs = {"Obstacle", "ObstacleWide", "ObstacleGroup", "Barrel", "Coin"};
        prefabs.insert(prefabs.end(), squadtest::kSquadPrefabs.begin(), squadtest::kSquadPrefabs.end());
        // The result is kept instead of asserted here. Each test asserts it first, so a failed
        // load prints its report before a template is dereferenced.
        loaded = squadtest::LoadGameContent(prefabs);
    }
    void TearDown() override { UnloadContent(); }

    // The player's squad with its one starting copter, switched on.
    void MakeSquad() {
        player = s.w.Create("Player");
        GameObject* mover = Instantiate(*Prefabs::Get("PlayerSquad"), player->transform());
        // The squad's object is switched on only further down, so the search has to take in
        // inactive objects too.
        squad = mover->GetComponentInChildren<CopterStacking>(true);
        s.w.Step();
        squad->gameObject()->SetActive(true);
        s.w.StepSeconds(0.3f);
    }
    GameObject* Place(const char* prefab, Vec3 at) {
        // With no parent the object stays where it is put while the player flies towards it.
        GameObject* go = Instantiate(*Prefabs::Get(prefab), nullptr);
        go->transform()->SetPosition(at);
        return go;
    }
    void Fly(float distance) {
        // One world step per 0.1 units keeps the colliders from jumping over each other; Fly(8)
        // takes about 80 steps.
        for (float d = 0; d < distance; d += 0.1f) {
            player->transform()->Translate({0, 0, 0.1f});
            s.w.Step();
        }
    }
    int Copters() const {
        int n = 0;
        // An entry whose copter is gone tests false, so the size of `targets` alone would not do
        // as a count.
        for (const auto& c : squad->targets)
            if (c) ++n;
        return n;
    }
};

TEST_F(TrackPrefabs, TheSquadTakesACoinOnceAndAnObstacleTakesItsCopter) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    s.MakeWallet();
    MakeSquad();
    ASSERT_EQ(Copters(), 1);
    Money* coin = Place("Coin", {0, 0, 5})->GetComponent<Money>();
    ObstacleDetector* obstacle = Place("Obstacle", {0, 0, 12})->GetComponent<ObstacleDetector>();
    // From z 0 this ends near 8: past the coin at 5, still short of the obstacle at 12. The second
    // flight ends near 16, past both.
    Fly(8);
    EXPECT_EQ(s.wallet->money, coin->moneyAdd);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(Copters(), 1) << "the coin takes nothing";
    Fly(8);
    EXPECT_TRUE(obstacle->enter);
    EXPECT_EQ(Copters(), 0);
    // The total is unchanged, so the obstacle paid nothing and the coin did not pay twice.
    EXPECT_EQ(s.wallet->money, coin->moneyAdd);
}

TEST_F(TrackPrefabs, TheCoptersShootABarrelWhoseBlastKillsAnEnemyBesideIt) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    MakeSquad();
    const Vec3 copter = squad->targets.at(0)->transform()->position();
    auto* barrel = Place("Barrel", {copter.x, 0, copter.z + 8})->GetComponent<ExplodiveBarrel>();
    // An enemy off the copter's line of fire, within reach of the blast.
    GameObject* go = s.w.Create("Enemy");
    go->SetLayer(squadtest::kEnemy);
    go->transform()->SetPosition(barrel->transform()->position() + Vec3(3, 1, 0));
    auto* enemy = go->AddComponent<Enemy>();
    // The high value tells the two ways to die apart: a bullet would lower Health, while the blast
    // switches the enemy off and leaves 1000 standing.
    enemy->Health = 1000;
    go->AddComponent<SphereCollider>()->radius = 0.4f;
    GameObject* label = s.w.Create("Health", go->transform());
    label->AddComponent<StackVisualUI>()->_viewText = label->AddComponent<WorldText>();
    s.w.Step();
    EXPECT_EQ(barrel->Health, 2);
    // The limit of 600 makes the wait fail if the barrel is never shot down, instead of running on
    // forever.
    ASSERT_TRUE(s.w.StepUntil([&] { return !barrel->gameObject()->activeSelf(); }, 600)) << "shot down and gone";
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(enemy->Health, 1000) << "blown up, not shot";
}

TEST_F(TrackPrefabs, AGroupOfObstaclesShowsOneOfItsThree) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    GameObject* group = Place("ObstacleGroup", {0, 0, 20});
    s.w.Step();
    int on = 0;
    for (const auto& o : group->GetComponent<ObstacleParent>()->objs) on += o->activeSelf() ? 1 : 0;
    EXPECT_EQ(on, 1);
    // Called without the argument, the search passes over inactive members, so it finds just the
    // one that is shown.
    EXPECT_EQ(group->GetComponentsInChildren<ObstacleDetector>().size(), 1u) << "only the shown one is armed";
}

}  // namespace
