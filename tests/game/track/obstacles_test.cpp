#include <gtest/gtest.h>

#include <set>

#include "engine/physics/box_collider.h"
#include "game/track/obstacle_detector.h"
#include "game/track/obstacle_parent.h"
#include "game/track/track_types.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

struct Obstacles : ::testing::Test {
    SquadWorld s;
    int deaths = 0;

    void SetUp() override { RegisterTrackTypes(); }

    // A squad of copters with their merge sensors, at the given slots.
    void MakeSquadOf(std::initializer_list<float> slots) {
        s.MakeTable(2);
        s.MakeSquad();
        s.w.Step();
        // Rank 0 and rank 1 never merge with each other, so the row stays as joined.
        int rank = 0;
        for (float x : slots) s.JoinAt(rank++ % 2, x);
        s.w.StepSeconds(0.3f);
        s.squad->OnCopterDie.Add([this] { ++deaths; });
    }

    ObstacleDetector* MakeObstacle(Vec3 at, Vec3 size) {
        GameObject* go = s.w.Create("Obstacle");
        go->SetLayer(PhysicsLayers::NameToLayer("Obstacle"));
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return go->AddComponent<ObstacleDetector>();
    }

    // Flies the player forward in small steps, as the track follower would.
    void FlyTo(float z) {
        Transform* p = s.player->transform();
        while (p->position().z < z) {
            p->SetPosition(p->position() + Vec3(0, 0, 0.1f));
            s.w.Step();
        }
        s.w.StepSeconds(0.3f);
    }
};

TEST_F(Obstacles, AnObstacleTakesTheFirstCopterAndLetsTheSecondThrough) {
    MakeSquadOf({0.0f, 0.4f});
    ASSERT_EQ(s.Members().size(), 2u);
    // Wide enough for the whole row, so both copters fly into it.
    ObstacleDetector* o = MakeObstacle({0.5f, 1, 6}, {4, 2, 0.5f});
    FlyTo(12);
    EXPECT_TRUE(o->enter);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(s.Members().size(), 1u);
    EXPECT_EQ(s.CopterCount(), 1);
}

TEST_F(Obstacles, OnlyACopterArmsTheObstacleNotItsSensorOrOtherColliders) {
    MakeSquadOf({0.0f});
    Copter* c = s.Members().at(0);
    // The copter's merge sensor is larger than its body and reaches the obstacle first.
    ObstacleDetector* o = MakeObstacle(c->transform()->position() + Vec3(0, 0, 3), {0.2f, 0.2f, 0.2f});
    // On the copters' layer, which obstacles meet, but no copter.
    GameObject* other = s.w.Create("Crate");
    other->SetLayer(squadtest::kCopter);
    other->transform()->SetPosition(o->transform()->position());
    other->AddComponent<Rigidbody>()->isKinematic = true;
    other->AddComponent<SphereCollider>()->radius = 0.5f;
    s.w.Step(3);
    EXPECT_FALSE(o->enter) << "a collider that is not a copter";
    FlyTo(6);
    EXPECT_TRUE(o->enter);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(s.Members().empty());
}

TEST_F(Obstacles, ACopterRammedByAnEnemyAsItHitsAnObstacleDiesOnce) {
    MakeSquadOf({0.0f, 0.4f});
    Copter* c = s.Members().at(0);
    ObstacleDetector* o = MakeObstacle(c->transform()->position(), {0.5f, 0.5f, 0.5f});
    // The enemy's ram lands in the same step as the obstacle's report.
    c->DestroyCopter(0.15f);
    s.w.Step();
    EXPECT_TRUE(o->enter);
    EXPECT_EQ(deaths, 1);
    s.w.StepSeconds(1.5f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(s.CopterCount(), 1);
}

TEST_F(Obstacles, AGroupShowsExactlyOneOfItsMembersDrawnAtRandom) {
    constexpr int kGroups = 60;
    std::vector<ObstacleParent*> groups;
    for (int i = 0; i < kGroups; ++i) {
        GameObject* go = s.w.Create("ObstacleGroup");
        auto* g = go->AddComponent<ObstacleParent>();
        for (int k = 0; k < 3; ++k) {
            GameObject* member = s.w.Create("Obstacle" + std::to_string(k), go->transform());
            member->SetActive(false);
            g->objs.emplace_back(member);
        }
        groups.push_back(g);
    }
    s.w.Step();
    std::set<int> chosen;
    for (ObstacleParent* g : groups) {
        int on = 0;
        for (int k = 0; k < 3; ++k)
            if (g->objs[static_cast<size_t>(k)]->activeSelf()) {
                ++on;
                chosen.insert(k);
            }
        EXPECT_EQ(on, 1);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

}  // namespace
