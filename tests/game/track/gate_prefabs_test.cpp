// The gate templates as the game content has them: they load, a pair shuffles
// its good and bad gate, and the squad's detector collects a gate it flies through.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio_source/audio_source_types.h"
#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/physics/physics_types.h"
#include "engine/render/scene/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"
#include "game/game_types.h"
#include "game/track/gate_pair.h"
#include "game/track/gates_base.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using Collectible::GatesBase;
using Collectible::GatesType;
using Collectible::IncreaceType;

namespace {

// Unlike a fixture that builds gates by hand, this one loads the content files themselves, so a
// change to a prefab's layout, names or sizes can break these tests.
struct GatePrefabs : ::testing::Test {
    squadtest::SquadWorld s;
    // The result is kept so that each test can assert it first and print the report; without that
    // a broken file would show up as a null prefab further on.
    ContentCheckResult loaded;

    void SetUp() override {
        // Component types are registered before any content is loaded, because the prefabs are
        // made up of them.
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterTweenTypes();
        RegisterAudioSourceTypes();
        RegisterGameTypes();
        ContentFiles files;
        files.files["physics.json"] = squadtest::ReadContent("physics.json");
        files.files["records/CopterStatsData.json"] = squadtest::ReadContent("records/CopterStatsData.json");
        // The files are listed by hand and keyed by their content path. A prefab that a new test
        // instantiates, or that a listed one depends on, has to be added here.
        for (const char* p : {"Gate", "GateBad", "GatePair", "GatePairGood", "PlayerSquad", "Bullet", "Copter0",
                              "Copter1", "Copter2", "Copter3", "Copter4", "Copter5", "Copter6", "Copter7"}) {
            std::string name = std::string("prefabs/") + p + ".json";
            files.files[name] = squadtest::ReadContent(name);
        }
        loaded = LoadContentFiles(files);
    }
    // Prefabs are reached through a static call, so loaded content would otherwise carry over into
    // the next test.
    void TearDown() override { UnloadContent(); }
};

TEST_F(GatePrefabs, APairHoldsAGoodAndABadGateThatTradePlacesOrNot) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    int swapped = 0;
    for (int i = 0; i < 40; ++i) {
        GameObject* pair = Instantiate(*Prefabs::Get("GatePair"), nullptr);
        pair->transform()->SetPosition({0, 0, 100.0f + 20.0f * static_cast<float>(i)});
        s.w.Step();
        // The shuffle moves the gates but leaves their names alone, so "Left" finds the good gate
        // wherever it ended up. Its local x then tells what happened: positive means the two
        // traded places.
        auto* good = pair->transform()->Find("Left")->gameObject()->GetComponent<GatesBase>();
        auto* bad = pair->transform()->Find("Right")->gameObject()->GetComponent<GatesBase>();
        ASSERT_EQ(bad->_gatesType, GatesType::Bad);
        EXPECT_EQ(bad->_increaceType, IncreaceType::ShootSpeed);
        EXPECT_EQ(bad->_descriptionText->text, "Fire Rate");
        EXPECT_EQ(good->_gatesType, GatesType::Good);
        swapped += good->transform()->localPosition().x > 0 ? 1 : 0;
    }
    // For an even chance, 40 pairs give 20 swaps on average with a standard deviation of about
    // 3.2. The limits lie more than four deviations away, so they catch a shuffle that is stuck or
    // heavily one-sided without failing by bad luck.
    EXPECT_GT(swapped, 5);
    EXPECT_LT(swapped, 35);
}

TEST_F(GatePrefabs, TheSquadsDetectorCollectsTheGateItFliesThrough) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    GameObject* player = s.w.Create("Player");
    GameObject* mover = Instantiate(*Prefabs::Get("PlayerSquad"), player->transform());
    // The true argument makes the search include inactive objects; the squad is switched on
    // further down, after the first step.
    CopterStacking* squad = mover->GetComponentInChildren<CopterStacking>(true);
    GameObject* gate = Instantiate(*Prefabs::Get("Gate"), nullptr);
    gate->transform()->SetPosition({0, 0, 10});
    s.w.Step();
    squad->gameObject()->SetActive(true);
    s.w.StepSeconds(0.3f);
    auto* g = gate->GetComponent<GatesBase>();
    // The gate has drawn a random effect by now, so overwriting it here makes the outcome known.
    // Done before the first step, the draw would replace it.
    g->_increaceType = IncreaceType::DoubleShot;
    // Forty steps of 0.5 carry the player from z 0 to z 20, through the gate at 10 and well out on
    // the far side.
    for (int i = 0; i < 40; ++i) {
        player->transform()->Translate({0, 0, 0.5f});
        s.w.Step();
    }
    ASSERT_EQ(squad->_positiveIncrease.size(), 1u);
    ASSERT_EQ(squad->targets.size(), 1u);
    // The effect has to reach the copter itself and not just the squad's list of increases.
    EXPECT_EQ(squad->targets[0]->_doubleShootMultiplier, 1);
    EXPECT_FALSE(g->_descriptionText->gameObject()->activeSelf()) << "the popup took its place";
}

}  // namespace

// The squad's detector is narrower than the gap between a pair's volumes, so a
// squad anywhere across the track takes at most one gate of a pair, and the one
// it steers into when it flies through a gate's middle.
TEST_F(GatePrefabs, APairIsAlwaysAChoice) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    struct Case {
        float x;
        int taken;  // -1 the left gate, +1 the right gate, 0 neither, 2 either one
    };
    // The outer four positions must take exactly one gate, on the side given. The three near the
    // middle may take one or none, but never both.
    const Case cases[] = {{-2.2f, -1}, {-1.5f, -1}, {-0.6f, 2}, {0.0f, 2}, {0.6f, 2}, {1.5f, 1}, {2.2f, 1}};
    for (const char* pairName : {"GatePair", "GatePairGood"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pairName) + " at x " + std::to_string(c.x));
            GameObject* player = s.w.Create("Player");
            player->transform()->SetPosition({c.x, 0, 0});
            GameObject* mover = Instantiate(*Prefabs::Get("PlayerSquad"), player->transform());
            CopterStacking* squad = mover->GetComponentInChildren<CopterStacking>(true);
            GameObject* pair = Instantiate(*Prefabs::Get(pairName), nullptr);
            pair->transform()->SetPosition({0, 0, 10});
            s.w.Step();
            squad->gameObject()->SetActive(true);
            s.w.Step();
            // Both gates are collected before the flight, and the count is asserted so that a pair
            // with a missing gate cannot pass as a choice.
            std::vector<GatesBase*> gates = pair->GetComponentsInChildren<GatesBase>();
            ASSERT_EQ(gates.size(), 2u);
            for (int i = 0; i < 40; ++i) {
                player->transform()->Translate({0, 0, 0.5f});
                s.w.Step();
            }
            // A collected gate has switched its labels off for the popup.
            std::vector<float> takenAt;
            // Gates are told apart by their world x and not by name, because the pair may have
            // swapped them. The pair stands at x 0, so the sign of x is the side.
            for (GatesBase* g : gates)
                if (!g->_descriptionText->gameObject()->activeSelf()) takenAt.push_back(g->transform()->position().x);
            if (c.taken == 2) {
                EXPECT_LE(takenAt.size(), 1u);
            } else {
                ASSERT_EQ(takenAt.size(), 1u);
                // The product is positive when both signs agree: a gate at negative x times -1
                // passes, while the same gate times +1 fails.
                EXPECT_GT(takenAt[0] * static_cast<float>(c.taken), 0.0f) << "the gate on the squad's side";
            }
            // The next case uses the same places, so this squad and pair are removed and the world
            // is stepped before new ones are made. Otherwise the next squad would meet the old
            // gates too.
            s.w.engine().Destroy(player);
            s.w.engine().Destroy(pair);
            s.w.Step();
        }
    }
}
