/*
 * Checks the step from live scene to draw lists. RenderWorld::Gather collects the camera, meshes,
 * sprites, particles and trails of the current world, and the render system hands the result to a
 * backend once a frame. Screen effects such as flashes and shakes must appear only in the gathered
 * data and leave materials and the camera untouched. The fixture's camera stands at z = -10, which
 * the expected distances are measured from.
 */
#include "engine/render/scene/render_world.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/scene/camera.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "engine/render/scene/render_system.h"
#include "engine/render/scene/render_types.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/render/scene/trail_renderer.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// Copies plain values out of the world while Render runs, so a test can compare them after the
// frame is over.
class RecordingBackend final : public RenderBackend {
public:
    void Render(const RenderWorld& world) override {
        ++frames;
        meshes = world.meshes.size();
        cameraValid = world.camera.valid;
    }
    int frames = 0;
    size_t meshes = 0;
    bool cameraValid = false;
};

class RenderWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        MeshLibrary::RegisterPrimitives();
        MaterialDesc glass;
        glass.name = "TestGlass";
        glass.color = Color(1, 1, 1, 0.5f);
        glass.transparent = true;
        MaterialLibrary::Define(glass);
        GameObject* camGo = w.Create("Main Camera");
        camGo->transform()->SetPosition({0, 0, -10});
        camGo->AddComponent<Camera>();
    }
    MeshRenderer* Cube(const char* name, Vec3 at, const char* material = nullptr) {
        GameObject* go = w.Create(name);
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshName = "Cube";
        // With no material given the name list stays empty, and the cube is drawn with the default
        // white one.
        if (material) r->materialNames = {material};
        return r;
    }
    TestWorld w;
};

TEST_F(RenderWorldTest, GathersWhatIsSwitchedOnWithPlacementsAndTints) {
    MeshRenderer* a = Cube("a", {1, 2, 3});
    MeshRenderer* hidden = Cube("hidden", {0, 0, 0});
    MeshRenderer* off = Cube("off", {0, 0, 0});
    // Two separate ways of being off, the whole object and the component alone; either must keep
    // the mesh out.
    hidden->gameObject()->SetActive(false);
    off->SetEnabled(false);
    a->material()->SetColor(Color(0, 1, 0, 1));
    RenderWorld world;
    world.Gather();
    ASSERT_TRUE(world.camera.valid);
    EXPECT_EQ(world.camera.width, Camera::main()->pixelWidth());
    ASSERT_EQ(world.meshes.size(), 1u);
    const MeshDraw& d = world.meshes[0];
    EXPECT_EQ(d.mesh, a->drawnMesh());
    // glm matrices are stored by column, so column 3 holds the translation.
    EXPECT_EQ(Vec3(d.model[3]), Vec3(1, 2, 3));
    EXPECT_EQ(d.tint, Color(0, 1, 0, 1));
    EXPECT_FALSE(d.transparent);
    EXPECT_TRUE(d.castShadow);

    off->SetEnabled(true);
    Destroy(a->gameObject());
    w.Step();
    // Gathering into the same RenderWorld replaces the earlier lists: the destroyed cube's draw is
    // gone and only the one switched back on remains.
    world.Gather();
    ASSERT_EQ(world.meshes.size(), 1u);
    EXPECT_EQ(world.meshes[0].mesh, off->drawnMesh());
}

TEST_F(RenderWorldTest, OpaqueFirstThenBlendedFromFarToNear) {
    Cube("nearGlass", {0, 0, 0}, "TestGlass");
    Cube("solid", {0, 0, 50});
    Cube("farGlass", {0, 0, 20}, "TestGlass");
    MeshRenderer* faded = Cube("faded", {0, 0, 5});
    faded->material()->SetColor(Color(1, 1, 1, 0.3f));  // alpha alone makes it blended
    RenderWorld world;
    world.Gather();
    // Distances from the camera are nearGlass 10, solid 60, farGlass 30 and faded 15. The expected
    // order is solid, farGlass, faded, nearGlass: solid leads although it is the farthest, because
    // opaque draws come first.
    ASSERT_EQ(world.meshes.size(), 4u);
    EXPECT_FALSE(world.meshes[0].transparent);
    // Starts above any distance in the scene, so the first blended draw always passes.
    float last = 1e9f;
    for (size_t i = 1; i < world.meshes.size(); ++i) {
        EXPECT_TRUE(world.meshes[i].transparent);
        EXPECT_LE(world.meshes[i].cameraDistance, last);
        last = world.meshes[i].cameraDistance;
    }
    // farGlass at z = 20 seen from z = -10.
    EXPECT_NEAR(world.meshes[1].cameraDistance, 30, 1e-3f);
}

TEST_F(RenderWorldTest, SpritesParticlesAndTrailsAreGathered) {
    auto* s = w.Create("icon")->AddComponent<SpriteRenderer>();
    s->sprite = "coin";
    s->color = Color(1, 1, 1, 0.5f);
    auto* invisible = w.Create("gone")->AddComponent<SpriteRenderer>();
    invisible->color = Color::Clear();
    auto* p = w.Create("fx")->AddComponent<ParticleSystem>();
    p->bursts = {{0, 4}};
    GameObject* bullet = w.Create("bullet");
    bullet->AddComponent<TrailRenderer>();
    // The first point is recorded although the bullet has not moved yet, so three steps make three
    // points.
    for (int i = 0; i < 3; ++i) {
        bullet->transform()->SetPosition({0, 0, static_cast<float>(i)});
        w.Step();
    }
    RenderWorld world;
    world.Gather();
    // Two sprite renderers exist; the one with a clear colour and no sprite name gives no draw.
    ASSERT_EQ(world.sprites.size(), 1u);
    EXPECT_EQ(*world.sprites[0].sprite, "coin");
    EXPECT_EQ(world.sprites[0].color.a, 0.5f);
    EXPECT_EQ(world.particles.size(), 4u);
    ASSERT_EQ(world.trails.size(), 1u);
    EXPECT_EQ(world.trails[0].points->size(), 3u);
}

TEST_F(RenderWorldTest, TheSystemHandsEachFrameToItsBackendAndTheNullOneSkipsTheWork) {
    Cube("a", {0, 0, 0});
    // The world draws through the null backend until it is given one.
    RenderSystem& headless = w.render();
    EXPECT_EQ(RenderSystem::Current(), &headless);
    w.Step(3);
    // The cast holds only while the null backend is installed, so the reference is taken before
    // SetBackend. It is read again at the end, after the other backend has come and gone.
    auto& null = static_cast<NullRenderBackend&>(headless.backend());
    EXPECT_EQ(null.framesRendered(), 3);
    // There is a cube in the scene, but the system does not gather for the null backend.
    EXPECT_TRUE(headless.world().meshes.empty());
    RecordingBackend rec;
    headless.SetBackend(&rec);
    w.Step(2);
    // The system keeps a pointer to `rec`, a local that is destroyed before the fixture's world,
    // so it has to be detached first.
    headless.SetBackend(nullptr);
    EXPECT_EQ(rec.frames, 2);
    EXPECT_EQ(rec.meshes, 1u);
    EXPECT_TRUE(rec.cameraValid);
    // The two frames drawn by the recording backend did not count here.
    EXPECT_EQ(null.framesRendered(), 3);
}

}  // namespace

TEST_F(RenderWorldTest, AFlashWashesTheDrawForItsFramesAndReducedMotionHasNone) {
    MeshRenderer* a = Cube("a", {0, 0, 0});
    a->material()->SetColor(Color(0.2f, 0.4f, 0.9f, 0.8f));
    // The length is in frames. Each pass of the loop gathers and then steps, so passes 0 and 1 see
    // the flash and pass 2 sees the plain tint again.
    a->Flash(Color::White(), 2);
    RenderWorld world;
    for (int frame = 0; frame < 3; ++frame) {
        world.Gather();
        ASSERT_EQ(world.meshes.size(), 1u);
        const Color t = world.meshes[0].tint;
        if (frame < 2) {
            // Far above one on every channel: lit, it saturates to white; alpha is kept.
            EXPECT_GE(std::min({t.r, t.g, t.b}), 3.0f) << frame;
            EXPECT_FLOAT_EQ(t.a, 0.8f);
        } else {
            EXPECT_EQ(t, Color(0.2f, 0.4f, 0.9f, 0.8f));
        }
        w.Step();
    }
    // This switch is global and survives the test, so it is set back below; left on, it would
    // suppress flashes and shakes in later tests.
    ScreenEffects::SetReducedMotion(true);
    a->Flash(Color::White(), 2);
    EXPECT_FALSE(a->IsFlashing());
    ScreenEffects::SetReducedMotion(false);
}

TEST_F(RenderWorldTest, AShakeMovesOnlyTheDrawnViewAndFadesOut) {
    Camera* cam = Camera::main();
    const Mat4 still = cam->worldToCameraMatrix();
    const Vec3 at = cam->transform()->position();
    // Lasts 0.3 seconds; the 0.5 scales how far the view is pushed.
    ScreenEffects::Shake(0.3f, 0.5f);
    RenderWorld world;
    float largest = 0;
    for (int frame = 0; frame < 6; ++frame) {
        // Step first, then gather: the offset read afterwards is then the one the gathered view
        // was built with.
        w.Step();
        world.Gather();
        const Vec2 o = ScreenEffects::ShakeOffset();
        // The offset may exceed the given strength by half, up to 0.75 here.
        EXPECT_LE(glm::length(o), 0.5f * 1.5f);
        largest = std::max(largest, glm::length(o));
        // The drawn view is the camera's own, pushed by the offset in its right and up.
        const Vec4 origin = world.camera.view * Vec4(0, 0, 0, 1) - still * Vec4(0, 0, 0, 1);
        // Sending the world origin through both views and subtracting leaves only the shake.
        // Moving the camera right makes the scene move left, hence the minus signs.
        EXPECT_NEAR(origin.x, -o.x, 1e-4f);
        EXPECT_NEAR(origin.y, -o.y, 1e-4f);
    }
    // Without this, a shake that never moved at all would pass the upper bound above.
    EXPECT_GT(largest, 0.05f);
    EXPECT_EQ(cam->transform()->position(), at);  // play never sees the shake
    EXPECT_EQ(cam->worldToCameraMatrix(), still);
    // Six frames, about 0.1 seconds, have already run, so this goes well past the end of the
    // shake.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(ScreenEffects::Shaking());

    ScreenEffects::SetReducedMotion(true);
    ScreenEffects::Shake(0.3f, 0.5f);
    w.Step();
    EXPECT_FALSE(ScreenEffects::Shaking());
    ScreenEffects::SetReducedMotion(false);
}
