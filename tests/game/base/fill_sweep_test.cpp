/*
 * Checks that the relay's entry and exit animations fill and empty the ring, and how an open angle
 * becomes a drawn share. The first test follows the whole chain, from the arc value on the
 * renderer's material to the triangles left in its mesh; the second calls the formula directly.
 */
#include "game/base/fill_sweep.h"

#include <gtest/gtest.h>

#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "game/flow/collision_listener.h"
#include "tests/game/base/base_world.h"

using namespace engine;

namespace {

TEST(FillSweepTest, TheRelaysSweepFillsTheRingOnEntryAndEmptiesItOnExit) {
    basetest::BaseWorld b;
    // Comes before SetMesh below, which asks for "Quad" by name.
    MeshLibrary::RegisterPrimitives();
    GameObject* volume = b.w.Create("Volume");
    auto* relay = volume->AddComponent<CollisionListener>();
    relay->_showAnimation = true;
    GameObject* fill = b.w.Create("Fill", volume->transform());
    auto* renderer = fill->AddComponent<MeshRenderer>();
    renderer->SetMesh("Quad");
    fill->AddComponent<FillSweep>();
    relay->_fillSprite = renderer;
    b.w.Step();
    EXPECT_TRUE(renderer->mesh()->triangles().empty()) << "empty before anyone enters";

    relay->EnterAnimate();
    b.w.StepSeconds(0.25f);
    // Only compared with the later count, so the test does not depend on how finely the ring is
    // cut.
    const size_t half = renderer->mesh()->triangles().size();
    EXPECT_GT(half, 0u);
    b.w.StepSeconds(0.35f);
    const size_t full = renderer->mesh()->triangles().size();
    EXPECT_GT(full, half) << "the ring closes as the angle falls to 0";
    EXPECT_FLOAT_EQ(renderer->material()->GetFloat(CollisionListener::kArcProperty), 0.0f);

    relay->ExitAnimate();
    b.w.StepSeconds(0.6f);
    EXPECT_TRUE(renderer->mesh()->triangles().empty());
}

TEST(FillSweepTest, TheDrawnShareFollowsTheOpenAngle) {
    struct Case {
        float arc, share;
    };
    // The share is 1 - arc / 360 with the angle held to 0..360: 90 gives 0.75, -20 counts as 0 and
    // gives 1, and 400 counts as 360 and gives 0.
    for (const Case& c : {Case{360, 0}, Case{0, 1}, Case{90, 0.75f}, Case{-20, 1}, Case{400, 0}})
        EXPECT_FLOAT_EQ(FillSweep::FilledShare(c.arc), c.share) << c.arc;
}

}  // namespace
