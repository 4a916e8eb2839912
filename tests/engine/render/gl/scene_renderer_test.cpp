// The scene renderer over a real (offscreen) GL device: what a frame costs in
// draw calls, when meshes are uploaded, and what reaches the pixels. The shape
// of blob shadows and trail ribbons is checked on the data itself.
#include "engine/render/gl/scene_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/screen.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/material.h"
#include "engine/render/scene/mesh.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/particle_system.h"
#include "engine/render/scene/render_types.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/render/scene/trail_renderer.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/world_text.h"
#include "gl_test_context.h"
#include "stand_in_models.h"
#include "tests/support/game_font.h"

namespace engine {
namespace {

using gltest::ColorNear;

class SceneRendererTest : public gltest::GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        font_ = Font::Load(GameFontPath()).release();
    }
    static void TearDownTestSuite() {
        GlTest::TearDownTestSuite();
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        stand_in::RegisterMeshes();
        world_ = std::make_unique<TestWorld>();
        Screen::SetSize(kWidth, kHeight);
        renderer_ = std::make_unique<SceneRenderer>(*device_, font_);
        world_->render().SetBackend(renderer_.get());
        GameObject* cam = world_->Create("Main Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera_ = cam->AddComponent<engine::Camera>();
        camera_->backgroundColor = {0.3f, 0.5f, 0.9f, 1};
    }
    void TearDown() override {
        if (world_) world_->render().SetBackend(nullptr);
        renderer_.reset();
        world_.reset();
    }

    MeshRenderer* Model(const std::string& mesh, Vec3 at, const char* material = nullptr) {
        GameObject* go = world_->Create(mesh);
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshName = mesh;
        if (material) r->materialNames = {material};
        return r;
    }
    static void Define(const char* name, Color c, bool transparent = false) {
        MaterialDesc d;
        d.name = name;
        d.color = c;
        d.transparent = transparent;
        MaterialLibrary::Define(d);
    }
    const SceneFrameStats& Frame() {
        world_->Step();
        return renderer_->lastFrame();
    }

    // The sky the level test camera sees at a pixel row: its horizon across the
    // middle of the screen, the gradient's top 40 degrees over it.
    static glm::vec4 SkyAt(const glm::vec4& top, const glm::vec4& bottom, int row) {
        const float ndc = (float(row) + 0.5f) / float(kHeight) * 2.0f - 1.0f;
        const float halfFov = 30.0f * Mathf::Deg2Rad, up = 40.0f * Mathf::Deg2Rad;
        return SceneRenderer::SkyColorAt(top, bottom, 0.0f, std::tan(up) / std::tan(halfFov), ndc);
    }

    glm::ivec3 SkyPixel(int row) const {
        glm::vec4 top, bottom;
        SceneRenderer::SkyFor(camera_->backgroundColor, top, bottom);
        return glm::ivec3(glm::round(glm::vec3(SkyAt(top, bottom, row)) * 255.0f));
    }

    static inline Font* font_ = nullptr;
    std::unique_ptr<TestWorld> world_;
    std::unique_ptr<SceneRenderer> renderer_;
    engine::Camera* camera_ = nullptr;
};

TEST_F(SceneRendererTest, EqualMeshesAreInstancedIntoOneDrawEach) {
    Define("TestRed", {1, 0, 0, 1});
    Define("TestGlass", {1, 1, 1, 0.4f}, true);
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 10; ++i) Model("Cube", {float(i) - 5, -2, float(row) * 2});
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 10; ++i) Model("Sphere", {float(i) - 5, 0, float(row) * 2}, "TestRed");
    for (int i = 0; i < 10; ++i) Model("Cube", {float(i) - 5, 2, 4}, "TestGlass");
    const SceneFrameStats& s = Frame();
    EXPECT_EQ(s.meshDraws, 90);
    EXPECT_EQ(s.shadows, 10) << "only the glass cubes hang clear of the ground";
    EXPECT_EQ(s.device.instances, 100);
    // Sky, the opaque cubes, the spheres, the blobs, and the glass cubes merged while sorted.
    EXPECT_EQ(s.device.drawCalls, 5);
}

// What lies wholly outside the view is left out and the picture stays the
// same; a mesh above the view still casts its blob into it.
TEST_F(SceneRendererTest, MeshesOutOfSightAreLeftOutButTheirShadowsInSightStay) {
    // Up and looking down on the ground, where blobs lie.
    camera_->transform()->SetPosition({0, 5, -10});
    camera_->transform()->SetRotation(glm::angleAxis(glm::radians(25.0f), Vec3(1, 0, 0)));
    Model("Cube", {0, 0, 0});
    EXPECT_EQ(Frame().culled, 0);
    const PixelImage alone = device_->ReadPixels();

    Model("Cube", {0, 0, -30});   // behind the camera
    Model("Sphere", {40, 0, 0});  // far to the right
    const SceneFrameStats& s = Frame();
    EXPECT_EQ(s.culled, 2);
    EXPECT_EQ(s.meshDraws, 1);
    EXPECT_TRUE(device_->ReadPixels().rgba == alone.rgba) << "not a pixel changed";

    Model("Sphere", {0, 20, -2});  // high above the view; its blob lies on the ground in sight
    const SceneFrameStats& t = Frame();
    EXPECT_EQ(t.culled, 3);
    EXPECT_EQ(t.shadows, 1);
    EXPECT_FALSE(device_->ReadPixels().rgba == alone.rgba) << "the blob shows";
}

// A frame the size of the busiest fight: every copter rank with its rotor and
// label, 3,000 bullets (a tenth with trails), 200 enemies with labels,
// particles and a screen label.
TEST_F(SceneRendererTest, TheStressFrameStaysFarUnderAHundredDrawCalls) {
    camera_->transform()->SetPosition({0, 9, -12});
    camera_->transform()->SetRotation(Rotations::Euler(25, 0, 0));
    auto label = [&](Transform* parent, const std::string& s) {
        GameObject* go = world_->Create("label", parent);
        go->transform()->SetLocalPosition({0, 1.2f, 0});
        auto* t = go->AddComponent<WorldText>();
        t->text = s;
        t->faceCamera = true;
        t->fontSize = 0.5f;
    };
    for (int i = 0; i < 64; ++i) {
        const int rank = i % stand_in::kRanks, row = i / 8;
        MeshRenderer* c =
            Model("Copter" + std::to_string(rank), {float(i % 8) * 1.1f - 3.85f, 1.3f, float(row) * 1.1f});
        GameObject* rotor = world_->Create("rotor", c->transform());
        rotor->transform()->SetLocalPosition(stand_in::RotorMount(rank));
        rotor->AddComponent<MeshRenderer>()->meshName = "Rotor" + std::to_string(rank);
        label(c->transform(), std::to_string(1 << rank));
    }
    std::vector<GameObject*> tracers;
    for (int i = 0; i < 3000; ++i) {
        const int row = i / 50;
        MeshRenderer* b = Model("Bullet", {float(i % 50) * 0.16f - 4.0f, 1.3f, 10.0f + float(row) * 0.5f});
        if (i % 10 == 0) {
            b->gameObject()->AddComponent<TrailRenderer>();
            tracers.push_back(b->gameObject());
        }
    }
    for (int i = 0; i < 200; ++i) {
        const int row = i / 20;
        MeshRenderer* e = Model("Enemy", {float(i % 20) * 0.6f - 5.7f, 0, 45.0f + float(row)});
        label(e->transform(), std::to_string(i));
    }
    world_->Create("sparks")->AddComponent<ParticleSystem>()->rateOverTime = 300;
    world_->Create("Canvas")->AddComponent<Canvas>();
    for (int f = 0; f < 3; ++f) {
        for (GameObject* t : tracers) t->transform()->SetPosition(t->transform()->position() + Vec3(0, 0, 0.5f));
        Frame();
    }
    const SceneFrameStats& s = Frame();
    EXPECT_EQ(s.meshDraws, 64 * 2 + 3000 + 200);
    EXPECT_EQ(s.trails, 300);
    EXPECT_GT(s.particles, 0);
    EXPECT_EQ(s.ui.worldTexts, 264);
    EXPECT_GT(s.shadows, 60) << "the copters cast blobs";
    // Sky, 8 copter and 8 rotor meshes, bullets, enemies, the trails' ribbon,
    // one billboard draw for shadows and particles, one UI batch.
    EXPECT_EQ(s.device.drawCalls, 1 + 8 + 8 + 1 + 1 + 1 + 1 + 1);
    EXPECT_LE(s.device.drawCalls, 100);
}

TEST_F(SceneRendererTest, AMeshIsUploadedOnceAndAgainOnlyWhenADeformerChangesIt) {
    MeshRenderer* a = Model("Quad", {-1.5f, 0, 0});
    Model("Quad", {1.5f, 0, 0});
    EXPECT_EQ(Frame().meshUploads, 1) << "two renderers of one library mesh share its upload";
    EXPECT_EQ(Frame().meshUploads, 0);
    // Deforming one renderer's own copy: a mesh of its own, uploaded once more.
    Mesh* own = a->mesh();
    std::vector<Vec3> v = own->vertices();
    for (Vec3& p : v) p.y += 2.5f;
    own->SetVertices(v);
    EXPECT_EQ(Frame().meshUploads, 1);
    EXPECT_EQ(Frame().meshUploads, 0);
    EXPECT_EQ(renderer_->cachedMeshCount(), 2);
    // The moved vertices are what is drawn: white above the left quad's place, sky where it was.
    PixelImage img = device_->ReadPixels();
    const glm::ivec2 moved = Project({-1.5f, 2.5f, 0}), old = Project({-1.5f, 0, 0}), other = Project({1.5f, 0, 0});
    EXPECT_GT(img.At(moved.x, moved.y).r, 170);
    EXPECT_TRUE(ColorNear(img, old.x, old.y, SkyPixel(old.y), 4)) << "sky where it was";
    EXPECT_GT(img.At(other.x, other.y).r, 170);
    own->SetVertices(own->vertices());
    EXPECT_EQ(Frame().meshUploads, 1) << "every edit counts, even one that changes nothing";

    // Rewritten every frame, the copy keeps its GL buffers; the shared mesh is not touched again.
    const std::uint64_t buffers = device_->buffersCreated();
    const std::uint64_t writes = device_->meshWrites();
    for (int f = 0; f < 5; ++f) {
        own->SetVertices(own->vertices());
        EXPECT_EQ(Frame().meshUploads, 1);
    }
    EXPECT_EQ(device_->buffersCreated(), buffers);
    EXPECT_EQ(device_->meshWrites(), writes + 5);

    // A copy nobody draws any more is let go after a while.
    Destroy(a->gameObject());
    world_->Step(300);
    EXPECT_EQ(renderer_->cachedMeshCount(), 1);
}

TEST_F(SceneRendererTest, MaterialsTintAndFadeWhatTheyDraw) {
    Define("TestGreen", {0, 1, 0, 1});
    Define("TestHalfRed", {1, 0, 0, 0.5f}, true);
    Model("Cube", {-2, 0, 0}, "TestGreen");
    MeshRenderer* fading = Model("Cube", {2, 0, 0}, "TestHalfRed");
    Frame();
    PixelImage img = device_->ReadPixels();
    const glm::ivec2 g = Project({-2, 0, -0.5f}), r = Project({2, 0, -0.5f});
    const glm::u8vec4 green = img.At(g.x, g.y), red = img.At(r.x, r.y);
    EXPECT_GT(green.g, 120);
    EXPECT_LT(green.r, 30);
    EXPECT_GT(red.r, 120) << "red over the sky";
    // A translucent box shows its far faces through its near ones; the sky still shows.
    EXPECT_GT(red.b, 30);
    EXPECT_LT(red.b, 150);
    // A tween fading the renderer's own material reaches the pixels.
    fading->material()->SetColor({1, 0, 0, 0.0f});
    Frame();
    img = device_->ReadPixels();
    EXPECT_TRUE(ColorNear(img, r.x, r.y, SkyPixel(r.y), 4)) << "only the sky";
}

TEST_F(SceneRendererTest, SpritesDrawTheirShapeInTheirOwnColourWhateverTheLight) {
    GameObject* go = world_->Create("icon");
    go->transform()->SetPosition({0, 0, 0});
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->sprite = "IconCopterRank";
    sprite->size = {4, 4};
    sprite->billboard = true;
    sprite->color = {0.2f, 0.8f, 0.4f, 1};
    GameObject* plain = world_->Create("plain");
    plain->transform()->SetPosition({-3.5f, 2.5f, 0});
    plain->transform()->SetRotation(Rotations::Euler(0, 180, 0));  // seen from its back
    auto* quad = plain->AddComponent<SpriteRenderer>();
    quad->sprite = "NoSuchPicture";
    quad->color = {0.9f, 0.3f, 0.1f, 1};
    EXPECT_EQ(Frame().sprites, 2);
    PixelImage img = device_->ReadPixels();
    // On the upper chevron's arm, and in the gap between the two chevrons.
    const glm::ivec2 arm = Project({-0.6f, 4 * 0.44f - 4 * 0.14f - 0.4f, 0}), gap = Project({0, 4 * 0.08f, 0});
    EXPECT_TRUE(ColorNear(img, arm.x, arm.y, {51, 204, 102}, 4));
    EXPECT_FALSE(ColorNear(img, gap.x, gap.y, {51, 204, 102}, 30)) << "the sky shows between the chevrons";
    const glm::ivec2 q = Project({-3.5f, 2.5f, 0});
    EXPECT_TRUE(ColorNear(img, q.x, q.y, {230, 77, 26}, 4)) << "an unknown sprite is a plain block";

    // Faded to half, from either side: half its colour over the sky, blended once.
    glm::vec4 top, bottom;
    SceneRenderer::SkyFor(camera_->backgroundColor, top, bottom);
    const glm::vec3 sky = glm::vec3(SkyAt(top, bottom, q.y)) * 255.0f;
    const glm::ivec3 half = glm::ivec3(glm::round((glm::vec3(230, 77, 26) + sky) * 0.5f));
    for (float yaw : {0.0f, 180.0f}) {
        plain->transform()->SetRotation(Rotations::Euler(0, yaw, 0));
        quad->color.a = 0.5f;
        Frame();
        img = device_->ReadPixels();
        EXPECT_TRUE(ColorNear(img, q.x, q.y, half, 4)) << "seen at yaw " << yaw;
    }
}

TEST_F(SceneRendererTest, TheSkyIsHazeUpToTheHorizonAndDeepensAboveIt) {
    // Level camera: the horizon across the middle, the haze under it as flat as the fog it meets.
    Frame();
    PixelImage img = device_->ReadPixels();
    glm::vec4 top, bottom;
    SceneRenderer::SkyFor(camera_->backgroundColor, top, bottom);
    auto rgb = [](const glm::vec4& c) { return glm::ivec3(glm::round(glm::vec3(c) * 255.0f)); };
    for (int y : {2, kHeight / 4, kHeight / 2 - 2}) EXPECT_TRUE(ColorNear(img, kWidth / 2, y, rgb(bottom), 3)) << y;
    EXPECT_TRUE(ColorNear(img, kWidth / 2, kHeight - 3, rgb(SkyAt(top, bottom, kHeight - 3)), 3));
    EXPECT_FALSE(ColorNear(img, kWidth / 2, kHeight - 3, rgb(bottom), 10)) << "deeper overhead";
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(bottom.r, top.r) << "lighter towards the horizon";

    // Looking down as the game's cameras do, the horizon climbs to the top edge:
    // a tall screen shows haze all the way up, not a band of deep sky over it.
    camera_->transform()->SetRotation(Rotations::Euler(30, 0, 0));
    Frame();
    img = device_->ReadPixels();
    EXPECT_TRUE(ColorNear(img, kWidth / 2, kHeight - 3, rgb(bottom), 3));
}

TEST(BlobShadow, OnlyThingsFlyingClearOfTheGroundCastOne) {
    TestWorld w;
    stand_in::RegisterMeshes();
    SceneRendererOptions o;
    struct Case {
        const char* name;
        const char* mesh;
        Vec3 at;
        bool castShadow;
        bool casts;
    };
    const Case cases[] = {
        {"a copter flying", "Copter3", {0, 1.3f, 0}, true, true},
        {"a copter set not to cast", "Copter3", {0, 1.3f, 0}, false, false},
        {"a copter on the ground", "Copter3", {0, 0.3f, 0}, true, false},
        {"a building standing on the ground", "Building1", {0, 0, 0}, true, false},
        {"an enemy walking", "Enemy", {0, 0, 0}, true, false},
        {"a bullet: too thin", "Bullet", {0, 1.3f, 0}, true, false},
        {"a rotor: a flat disc over a body", "Rotor3", {0, 1.8f, 0}, true, false},
        {"a copter far up in the sky", "Copter3", {0, 40, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshDraw d;
        d.mesh = MeshLibrary::Find(c.mesh).get();
        ASSERT_NE(d.mesh, nullptr);
        d.model = glm::translate(Mat4(1.0f), c.at);
        d.castShadow = c.castShadow;
        Billboard b;
        ASSERT_EQ(SceneRenderer::BlobShadowFor(d, o, b), c.casts);
        if (!c.casts) continue;
        EXPECT_EQ(b.facing, BillboardFacing::Ground);
        EXPECT_NEAR(b.position.y, o.groundHeight, 0.05f);
        EXPECT_NEAR(b.position.x, c.at.x, 0.2f);
        const Vec3 size = d.mesh->bounds().Size();
        EXPECT_GT(b.size.x, 0.8f * std::max(size.x, size.z));
        EXPECT_GT(b.color.a, 0.1f);
        // Higher up, the blob is fainter.
        MeshDraw higher = d;
        higher.model = glm::translate(Mat4(1.0f), c.at + Vec3(0, 5, 0));
        Billboard faint;
        ASSERT_TRUE(SceneRenderer::BlobShadowFor(higher, o, faint));
        EXPECT_LT(faint.color.a, b.color.a);
    }
}

TEST(TrailStrip, ARibbonAcrossTheLineOfSightNarrowingAndFadingToItsTail) {
    std::vector<TrailPoint> points;
    points.reserve(5);
    for (int i = 0; i < 5; ++i) points.push_back({{0, 1, float(i)}, 0.1f * float(i)});  // oldest first
    TrailDraw t;
    t.points = &points;
    t.now = 0.4f;
    t.lifetime = 0.5f;
    t.startWidth = 0.4f;
    t.endWidth = 0.0f;
    t.startColor = {1, 1, 0, 1};
    t.endColor = {1, 0, 0, 0};
    MeshData m;
    SceneRenderer::AppendTrailStrip(t, {0, 10, 2}, m);  // seen from straight above
    // Straight and even: only its two ends are needed.
    ASSERT_EQ(m.VertexCount(), 4u);
    EXPECT_EQ(m.TriangleCount(), 2u);
    std::string why;
    EXPECT_TRUE(m.Validate(&why)) << why;
    // The newest point is the head: full width, start colour.
    EXPECT_NEAR(glm::distance(m.positions[2], m.positions[3]), 0.4f, 1e-4f);
    EXPECT_EQ(m.colors[3], glm::vec4(1, 1, 0, 1));
    // The oldest is 0.4 s of 0.5 s old: a fifth of the width, mostly faded.
    EXPECT_NEAR(glm::distance(m.positions[0], m.positions[1]), 0.08f, 1e-4f);
    EXPECT_NEAR(m.colors[0].a, 0.2f, 1e-4f);
    // Seen from above, the ribbon lies flat across the trail: sideways along x.
    EXPECT_NEAR(m.positions[2].y, 1.0f, 1e-4f);
    EXPECT_NEAR(std::abs(m.positions[3].x - m.positions[2].x), 0.4f, 1e-4f);
    // Appending another keeps the first one's indices.
    SceneRenderer::AppendTrailStrip(t, {0, 10, 2}, m);
    EXPECT_EQ(m.VertexCount(), 8u);
    EXPECT_TRUE(m.Validate(&why)) << why;
    EXPECT_EQ(m.indices.back(), 6u);
}

TEST(TrailStrip, KeepsThePointsWhereTheTrailBendsOrChangesPace) {
    struct Case {
        const char* name;
        std::vector<TrailPoint> points;
        std::vector<int> kept;  // indices of the points that get vertices
    };
    const Case cases[] = {
        {"straight and even", {{{0, 0, 0}, 0}, {{0, 0, 1}, 0.1f}, {{0, 0, 2}, 0.2f}, {{0, 0, 3}, 0.3f}}, {0, 3}},
        {"a corner",
         {{{0, 0, 0}, 0}, {{0, 0, 1}, 0.1f}, {{0, 0, 2}, 0.2f}, {{1, 0, 3}, 0.3f}, {{2, 0, 4}, 0.4f}},
         {0, 2, 4}},
        {"slowing down", {{{0, 0, 0}, 0}, {{0, 0, 1}, 0.1f}, {{0, 0, 2}, 0.2f}, {{0, 0, 2.5f}, 0.3f}}, {0, 2, 3}},
        {"a gentle curve drops what lies close enough to the line",
         {{{0, 0, 0}, 0},
          {{0.002f, 0, 1}, 0.1f},
          {{0.008f, 0, 2}, 0.2f},
          {{0.018f, 0, 3}, 0.3f},
          {{0.032f, 0, 4}, 0.4f},
          {{0.05f, 0, 5}, 0.5f}},
         {0, 4, 5}},
        {"a tighter curve keeps every point",
         {{{0, 0, 0}, 0}, {{0.05f, 0, 1}, 0.1f}, {{0.2f, 0, 2}, 0.2f}, {{0.45f, 0, 3}, 0.3f}},
         {0, 1, 2, 3}},
        {"two points", {{{0, 0, 0}, 0}, {{0, 0, 1}, 0.1f}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrailDraw t;
        t.points = &c.points;
        t.now = c.points.back().time;
        t.lifetime = 1.0f;
        t.startWidth = t.endWidth = 0.2f;
        MeshData m;
        SceneRenderer::AppendTrailStrip(t, {0, 10, 0}, m);
        ASSERT_EQ(m.VertexCount(), 2 * c.kept.size());
        for (std::size_t j = 0; j < c.kept.size(); ++j) {
            const Vec3 mid = (m.positions[2 * j] + m.positions[2 * j + 1]) * 0.5f;
            EXPECT_NEAR(glm::distance(mid, c.points[std::size_t(c.kept[j])].position), 0.0f, 1e-4f) << j;
        }
    }
}

}  // namespace
}  // namespace engine
