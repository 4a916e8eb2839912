#include <gtest/gtest.h>

#include <set>

#include "engine/services/haptics.h"
#include "game/flow/level_manager.h"
#include "game/track/explodive_barrel.h"
#include "game/track/track_types.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

struct Barrels : ::testing::Test {
    SquadWorld s;

    void SetUp() override {
        RegisterTrackTypes();
        Haptics::ResetForTests();
    }
    void TearDown() override { LevelManager::_numberOfLevel = 0; }

    ExplodiveBarrel* MakeBarrel(Vec3 at) {
        GameObject* go = s.w.Create("Barrel");
        go->transform()->SetPosition(at);
        auto* b = go->AddComponent<ExplodiveBarrel>();
        b->_mask = 1 << squadtest::kEnemy;
        go->AddComponent<SphereCollider>()->radius = 0.5f;
        GameObject* label = s.w.Create("Health", go->transform());
        auto* text = label->AddComponent<WorldText>();
        label->AddComponent<StackVisualUI>()->_viewText = text;
        GameObject* fx = s.w.Create("Explosion", go->transform());
        fx->SetActive(false);
        b->dieVFX = fx;
        return b;
    }
};

TEST_F(Barrels, HealthGrowsWithTheLayout) {
    struct Case {
        int layout;
        std::set<int> healths;
    };
    const Case cases[] = {
        {0, {2}},
        {1, {2, 3}},
        {3, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        LevelManager::_numberOfLevel = c.layout;
        std::vector<ExplodiveBarrel*> barrels;
        for (int i = 0; i < 200; ++i) barrels.push_back(MakeBarrel({1000.0f + 10.0f * static_cast<float>(i), 0, 0}));
        s.w.Step();
        std::set<int> seen;
        for (ExplodiveBarrel* b : barrels) {
            seen.insert(b->Health);
            EXPECT_EQ(b->stackVisual->_viewText->text, std::to_string(b->Health)) << "the label shows it";
            Destroy(b->gameObject());
        }
        EXPECT_EQ(seen, c.healths) << "layout " << c.layout;
        s.w.Step();
    }
}

TEST_F(Barrels, AKillingHitShakesTheBarrelThenItExplodesAndIsGone) {
    ExplodiveBarrel* b = MakeBarrel({0, 0, 10});
    GameObject* fx = b->dieVFX.Get();
    s.w.Step();
    ASSERT_EQ(b->Health, 2);
    b->TakeDamage(1);
    EXPECT_TRUE(b->Alive());
    b->TakeDamage(5);
    EXPECT_FALSE(b->Alive());
    s.w.StepSeconds(0.15f);
    EXPECT_TRUE(b->gameObject()->activeSelf()) << "still shaking";
    EXPECT_NE(b->transform()->position(), Vec3(0, 0, 10));
    b->TakeDamage(5);  // a hit during the shake is ignored
    EXPECT_EQ(b->Health, -4);
    EXPECT_FALSE(fx->activeSelf());
    s.w.StepSeconds(0.2f);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(Haptics::LightCount(), 1);
    // The shake ends where it began, and the effect stays there in the world.
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    EXPECT_NEAR(glm::distance(fx->transform()->position(), Vec3(0, 0, 10)), 0.0f, 1e-4f);
}

}  // namespace
