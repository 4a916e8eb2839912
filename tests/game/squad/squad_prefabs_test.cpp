// The squad's templates as the game content has them: they load, a copter from
// them joins the squad, fires along the track and merges with its equal.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio_source/audio_source_types.h"
#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/content/record.h"
#include "engine/physics/physics_types.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/render_types.h"
#include "engine/spline/spline_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"
#include "game/game_types.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

// Content is loaded anew for each test and dropped afterwards. SetUp only stores the result, so
// each test asserts it before touching a template; otherwise a failed load would show up as
// missing templates.
struct SquadPrefabs : ::testing::Test {
    SquadWorld s;
    ContentCheckResult loaded;

    void SetUp() override { loaded = squadtest::LoadGameContent(squadtest::kSquadPrefabs); }
    void TearDown() override { UnloadContent(); }
};

TEST_F(SquadPrefabs, LoadWithoutComplaint) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    // The number in a template's name must equal its rank, and damage follows from it: Copter3 has
    // an attack of 1 << 3 = 8.
    for (int r = 0; r < 8; ++r) {
        GameObject* t = Prefabs::Get("Copter" + std::to_string(r));
        ASSERT_NE(t, nullptr);
        Copter* c = t->GetComponent<Copter>();
        EXPECT_EQ(c->Rank(), r);
        // Each rank doubles the damage; every rank fires once a second before the fire-rate steps.
        EXPECT_EQ(c->copterBase._attack, 1 << r);
        EXPECT_NEAR(c->copterBase._fireRate, 1.0f, 1e-5f);
        ASSERT_TRUE(c->FirePoint());
        // A fire point belonging to another object would let bullets start away from the copter
        // that fires them.
        EXPECT_EQ(c->FirePoint()->parent(), t->transform()) << "the fire point is the template's own";
        EXPECT_EQ(c->_source.Get(), t->GetComponent<AudioSource>());
        EXPECT_EQ(t->transform()->Find("Body")->gameObject()->GetComponent<MeshRenderer>()->meshName,
                  "Copter" + std::to_string(r));
        EXPECT_EQ(t->transform()->Find("Rotor")->gameObject()->GetComponent<MeshRenderer>()->meshName,
                  "Rotor" + std::to_string(r));
        EXPECT_TRUE(c->BulletTemplate);
        EXPECT_EQ(c->_statsData.Get(), Records::Get<CopterStatsData>("CopterStatsData"));
    }
    // The squad object starts switched off, so the search has to be told to include inactive
    // children.
    CopterStacking* squad = Prefabs::Get("PlayerSquad")->GetComponentInChildren<CopterStacking>(true);
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->_copters.size(), 8u);
    // The position in the list has to be the rank itself, so swapped entries fail here even when
    // all eight are present.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(squad->_copters[static_cast<size_t>(r)]->Rank(), r);
}

TEST_F(SquadPrefabs, TheStartingCopterJoinsFiresAlongTheTrackAndMergesWithItsEqual) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    GameObject* player = s.w.Create("Player");
    GameObject* mover = Instantiate(*Prefabs::Get("PlayerSquad"), player->transform());
    CopterStacking* squad = mover->GetComponentInChildren<CopterStacking>(true);
    // Placed 8 units ahead on +z, the direction joined copters face, so only bullets flying along
    // the track can lower its health.
    Attacker* target = squadtest::MakeAttacker(s.w, {0, 1, 8}, 1000);
    s.w.Step();
    // The run's tap switches the squad on.
    squad->gameObject()->SetActive(true);
    s.w.StepSeconds(0.3f);
    // No copter was placed by the test: the single member is the one that comes with the squad's
    // template.
    ASSERT_EQ(squad->targets.size(), 1u);
    Copter* first = squad->targets[0].Get();
    EXPECT_EQ(first->GetComponentInChildren<StackVisualUI>()->_viewText->text, "2");
    EXPECT_GT(first->FirePoint()->forward().z, 0.99f) << "joined copters face along the track";
    s.w.StepSeconds(1.0f);
    EXPECT_LT(target->Health, 1000) << "its bullets reach what is ahead";

    // A second basic copter dropped into the volume merges with the first.
    GameObject* second = Instantiate(*Prefabs::Get("Copter0"), nullptr);
    // Half a unit to the side is near enough to be inside the volume and touch the first copter.
    second->transform()->SetPosition(first->transform()->position() + Vec3(0.5f, 0, 0));
    // Cleared just before the wait, so the count covers this merge alone.
    Log::ClearCapture();
    s.w.StepSeconds(1.0f);
    EXPECT_EQ(Log::Count("STACK"), 1);
    // Two copters have become one entry, and its rank and label must both have moved up: rank 0
    // showing 2 is now rank 1 showing 4.
    ASSERT_EQ(squad->targets.size(), 1u);
    EXPECT_EQ(squad->targets[0]->Rank(), 1);
    EXPECT_EQ(squad->targets[0]->GetComponentInChildren<StackVisualUI>()->_viewText->text, "4");
}

}  // namespace
