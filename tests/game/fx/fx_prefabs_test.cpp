// The effects as the game's gate templates carry them: the panel bowed once by
// its curve, and the lights up the posts swelling as the sweep passes them.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio_source/audio_source_types.h"
#include "engine/content/content_loader.h"
#include "engine/content/prefabs.h"
#include "engine/physics/physics_types.h"
#include "engine/render/scene/render_types.h"
#include "engine/setup/material_catalog.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"
#include "game/art/game_meshes.h"
#include "game/fx/curve_shape_deformer.h"
#include "game/fx/effector_reach.h"
#include "game/fx/object_scale_effector_deformer.h"
#include "game/game_types.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;

namespace {

// Loads the three gate prefabs and the materials anew for each test, and drops them afterwards
// because the content is reached through static calls.
struct GateEffects : ::testing::Test {
    squadtest::SquadWorld s;
    ContentCheckResult loaded;

    // Game meshes are registered before the content is loaded, and the catalog's materials are
    // defined after it. The load result is kept, so each test can assert it and print the report.
    void SetUp() override {
        RegisterGameMeshes();
        loaded = squadtest::LoadGameContent({"Gate", "GateBad", "GatePair"}, {"Materials"});
        DefineCatalogMaterials();
    }
    void TearDown() override { UnloadContent(); }

    // The gate is moved before any step, so effects that take their start positions in the first
    // step measure from z = 10. The prefab must be loaded, since the result of Get is
    // dereferenced.
    GameObject* Place(const char* prefab) {
        GameObject* gate = Instantiate(*Prefabs::Get(prefab), nullptr);
        gate->transform()->SetPosition({0, 0, 10});
        return gate;
    }
    // Height stands for the size of a bulb: 0.2 at rest and more when lit. The bulb must exist
    // under this exact name.
    static float BulbScale(GameObject* gate, const std::string& bulb) {
        return gate->transform()->Find("Lights")->Find(bulb)->localScale().y;
    }
};

TEST_F(GateEffects, ThePanelBowsTowardTheSquadInTheMiddleAndKeepsItsEdges) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    GameObject* gate = Place("Gate");
    s.w.Step();
    auto* panel = gate->transform()->Find("Panel")->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(panel->drawnMesh(), panel->sharedMesh()) << "bent on a mesh of its own";
    const std::vector<Vec3>& bent = panel->drawnMesh()->vertices();
    const std::vector<Vec3>& flat = panel->sharedMesh()->vertices();
    ASSERT_EQ(bent.size(), flat.size());
    // Starts at 0 and follows the most negative shift; negative z is the side of the squad.
    float deepest = 0.0f;
    for (size_t i = 0; i < bent.size(); ++i) {
        const float dz = bent[i].z - flat[i].z;
        // The panel reaches from 0 to 3 in height, and vertices within 1e-4 of either end count as
        // its edge.
        if (flat[i].y < 1e-4f || flat[i].y > 3.0f - 1e-4f) {
            EXPECT_NEAR(dz, 0.0f, 1e-5f) << "edges stay";
        }
        EXPECT_LE(dz, 1e-5f) << "only toward the squad";
        deepest = std::min(deepest, dz);
    }
    EXPECT_NEAR(deepest, -0.22f, 1e-3f) << "the full bow at half height";
    // Comparing versions finds a rewrite of the mesh even when it would produce the same vertices.
    const uint64_t version = panel->drawnMesh()->version();
    s.w.StepSeconds(0.2f);
    EXPECT_EQ(panel->drawnMesh()->version(), version) << "bent once, not every step";
}

TEST_F(GateEffects, TheLightsSwellAsTheSweepClimbsThePostsAndTakeTheBadGatesColour) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    GameObject* gate = Place("Gate");
    auto* lights = gate->transform()->Find("Lights")->gameObject()->GetComponent<ObjectScaleEffectorDeformer>();
    ASSERT_NE(lights, nullptr);
    // The test never sets this reference; it has to come out of the prefab already pointing at an
    // object.
    ASSERT_TRUE(lights->Effector);
    // After 0.25 s the lowest bulb is past its resting 0.2 while BulbL3, higher up, is still
    // there. The same split shows in z, where -0.12 is the resting place.
    s.w.StepSeconds(0.25f);  // the sweep is low on the posts
    EXPECT_GT(BulbScale(gate, "BulbL0"), 0.25f);
    EXPECT_NEAR(BulbScale(gate, "BulbL3"), 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(BulbScale(gate, "BulbL0"), BulbScale(gate, "BulbR0")) << "both posts alike";
    Transform* lit = gate->transform()->Find("Lights")->Find("BulbL0");
    EXPECT_LT(lit->localPosition().z, -0.15f) << "a lit bulb also stands out toward the squad";
    EXPECT_NEAR(gate->transform()->Find("Lights")->Find("BulbL3")->localPosition().z, -0.12f, 1e-4f);
    s.w.StepSeconds(0.85f);  // at the top
    EXPECT_GT(BulbScale(gate, "BulbL3"), 0.25f);
    // The limit is a little above 0.2 because a bulb returns by a part of the remaining way in
    // each step and may not be quite back.
    EXPECT_LT(BulbScale(gate, "BulbL0"), 0.22f) << "the low ones have settled back";
    EXPECT_FALSE(Log::Contains(fx::kMissingEffectorWarning));

    GameObject* bad = Place("GateBad");
    s.w.Step();
    auto* bulb = bad->transform()->Find("Lights")->Find("BulbR2")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(bulb->sharedMaterial()->Name(), "GateBad");
}

// A pair moves its gates when it is set up; the lights measure from where the
// gates end up, so both still light.
TEST_F(GateEffects, GatesThatTradePlacesInAPairStillLightUp) {
    ASSERT_TRUE(loaded.ok()) << loaded.Report();
    // Whether a pair trades places varies from one to the next, so six are tried and the swaps
    // counted. Without one, the loop would have checked the plain layout alone.
    int swapped = 0;
    for (int i = 0; i < 6; ++i) {
        GameObject* pair = Place("GatePair");
        s.w.StepSeconds(0.25f);
        // A left gate at positive x has traded places.
        swapped += pair->transform()->Find("Left")->localPosition().x > 0 ? 1 : 0;
        for (const char* side : {"Left", "Right"}) {
            SCOPED_TRACE(side);
            EXPECT_GT(BulbScale(pair->transform()->Find(side)->gameObject(), "BulbL0"), 0.25f);
            // This is the bulb's resting place relative to its gate, the same on either side. Had
            // the lights measured from where the gate stood before the trade, the bulb would be
            // pulled away from it.
            const Vec3 top = pair->transform()->Find(side)->Find("Lights")->Find("BulbL3")->localPosition();
            EXPECT_NEAR(glm::length(top - Vec3(-1.57f, 2.55f, -0.12f)), 0.0f, 1e-4f) << "bulbs stay on their gate";
        }
        // Takes effect in the next frame, so the pairs don't pile up in one spot.
        Destroy(pair);
    }
    EXPECT_GT(swapped, 0) << "the seed gave no swap to check";
}

}  // namespace
