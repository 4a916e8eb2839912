/*
 * Draws small scenes through the OpenGL device and checks the pixels read back, the frame
 * statistics or the device's own counters. A frame runs from BeginFrame through the submissions to
 * EndFrame, which returns the statistics; pixels are read after that. World positions go through
 * Project to find the pixel to look at, while UI and text are placed in pixels from the bottom
 * left. The tests share one device, font and box mesh, so meshes and textures a test uploads for
 * itself are destroyed at its end.
 */
#include "engine/render/gl/gl_device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/cpu/mesh_builder.h"
#include "gl_test_context.h"
#include "stand_in_models.h"
#include "tests/support/game_font.h"

namespace engine {
namespace {

using gltest::ColorNear;

// In bytes the top is about (26, 51, 230) and the bottom (230, 230, 51). No blend of the two is
// bright in all three channels, so white text stands out anywhere on the sky.
const glm::vec4 kSkyTop(0.1f, 0.2f, 0.9f, 1.0f);
const glm::vec4 kSkyBottom(0.9f, 0.9f, 0.2f, 1.0f);

// Adds a font and a box to the shared device. They are static because GoogleTest makes a new
// fixture object for each test, while loading and uploading should happen once.
class GlDeviceTest : public gltest::GlTest {
protected:
    static void SetUpTestSuite() {
        // The base must run first, since the uploads below need its device. Without a device the
        // font and box stay unset.
        GlTest::SetUpTestSuite();
        if (!device_) return;
        std::string error;
        // The static raw pointer takes over ownership here, and TearDownTestSuite deletes it.
        font_ = Font::Load(GameFontPath(), {}, &error).release();
        ASSERT_NE(font_, nullptr) << error;
        fontHandle_ = device_->AddFont(*font_);
        box_ = device_->UploadMesh(MeshBuilder::Box({2, 2, 2}, glm::vec4(1)));
    }
    static void TearDownTestSuite() {
        // The base is torn down before the font, the reverse of set-up, so the font outlives
        // whatever the base still does with the device.
        GlTest::TearDownTestSuite();
        delete font_;
        font_ = nullptr;
    }

    FrameSetup SkyFrame() const {
        FrameSetup f = Frame();
        f.skyTop = kSkyTop;
        f.skyBottom = kSkyBottom;
        return f;
    }

    static inline Font* font_ = nullptr;
    static inline FontHandle fontHandle_;
    static inline MeshHandle box_;
};

// The scene the brief of this backend is judged by: sky, instanced boxes and a
// line of text, checked where each must show.
TEST_F(GlDeviceTest, DrawsSkyInstancedBoxesAndTextWhereTheyBelong) {
    device_->BeginFrame(SkyFrame());
    device_->SetCamera(Camera());
    const MeshInstance boxes[] = {
        {glm::translate(glm::mat4(1), {-3, 0, 0}), {1, 0, 0, 1}},
        {glm::translate(glm::mat4(1), {0, 0, 0}), {0, 1, 0, 1}},
        {glm::translate(glm::mat4(1), {3, 0, 0}), {0, 0, 1, 1}},
    };
    device_->SubmitInstances(box_, boxes);
    const glm::vec2 textAt(20, 20);
    device_->SubmitText(fontHandle_, "SCORE 88", textAt, 32, glm::vec4(1));
    FrameStats stats = device_->EndFrame();
    PixelImage img = device_->ReadPixels();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    EXPECT_EQ(stats.drawCalls, 3);  // sky, one instanced draw for all boxes, one UI batch
    EXPECT_EQ(stats.instances, 3);

    // Sky: the top rows carry the top colour, the gradient runs down to the bottom one.
    EXPECT_TRUE(ColorNear(img, kWidth / 2, kHeight - 2, {26, 51, 230}, 6));
    // Red falls from 230 at the bottom to 26 at the top, so a value above 120 places this pixel
    // roughly in the lower half of the gradient.
    glm::u8vec4 low = img.At(kWidth - 4, 80);
    EXPECT_GT(low.r, 120);  // closer to the yellowish bottom

    // Boxes: lit faces towards the camera, +x on the right in a left-handed world.
    const glm::ivec2 left = Project({-3, 0, -1}), mid = Project({0, 0, -1}), right = Project({3, 0, -1});
    // The projected points lie at z = -1, the middle of each front face: the boxes are 2 deep
    // around z = 0 and the camera looks from the -z side.
    EXPECT_LT(left.x, mid.x);
    EXPECT_LT(mid.x, right.x);
    // The mesh is white, so the hue comes from the instance colour alone. Lighting keeps the face
    // slightly under 255, hence 245 with some tolerance.
    EXPECT_TRUE(ColorNear(img, mid.x, mid.y, {0, 245, 0}, 12));
    EXPECT_TRUE(ColorNear(img, left.x, left.y, {245, 0, 0}, 12));
    EXPECT_TRUE(ColorNear(img, right.x, right.y, {0, 0, 245}, 12));

    // Text: bright ink inside its box, untouched sky just above it.
    TextLayout layout = font_->Layout("SCORE 88", 32);
    // Layout coordinates are relative to the text origin with y upward, like the rows of the
    // image, so adding textAt gives pixel positions directly.
    int ink = 0;
    for (int y = int(textAt.y + layout.min.y); y < int(textAt.y + layout.max.y); ++y)
        for (int x = int(textAt.x + layout.min.x); x < int(textAt.x + layout.max.x); ++x) {
            glm::u8vec4 c = img.At(x, y);
            if (c.r > 230 && c.g > 230 && c.b > 230) ++ink;
        }
    EXPECT_GT(ink, 60);
    // Low on the screen the sky has little blue, while white ink would have 255, so blue tells the
    // two apart.
    glm::u8vec4 above = img.At(int(textAt.x + layout.Width() / 2), int(textAt.y + layout.max.y + 6));
    EXPECT_LT(above.b, 200);  // still sky (never white)
}

TEST_F(GlDeviceTest, FrameOfBulletsCoptersAndEnemiesTakesOneDrawPerMesh) {
    std::vector<MeshHandle> copters, rotors;
    // The loops below pick a mesh with i % 8, so there must be at least 8 ranks.
    for (int r = 0; r < stand_in::kRanks; ++r) {
        copters.push_back(device_->UploadMesh(stand_in::Copter(r)));
        rotors.push_back(device_->UploadMesh(stand_in::Rotor(r)));
    }
    MeshHandle bullet = device_->UploadMesh(stand_in::Bullet());
    MeshHandle enemy = device_->UploadMesh(stand_in::Enemy());

    device_->BeginFrame(SkyFrame());
    device_->SetCamera(Camera());
    // 3000 bullets in rows of 60 make 50 rows, handed over in a single call, unlike the copters
    // and enemies that follow one at a time.
    std::vector<MeshInstance> bullets(3000);
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        const std::size_t row = i / 60;
        bullets[i].model = glm::translate(glm::mat4(1), {float(i % 60) * 0.1f - 3, float(row) * 0.1f - 2, 5});
    }
    device_->SubmitInstances(bullet, bullets);
    // Counts the bullet and the enemy mesh; the 8 copters and 8 rotors are added once they have
    // been submitted.
    int submittedMeshes = 2;
    for (int i = 0; i < 64; ++i) {
        // Copters arrive one by one, as the squad's objects do, in mixed ranks.
        const int row = i / 8;
        glm::mat4 m = glm::translate(glm::mat4(1), {float(i % 8) - 4, float(row) * 0.5f - 2, 2});
        device_->SubmitMesh(copters[std::size_t(i % 8)], m);
        device_->SubmitMesh(rotors[std::size_t(i % 8)], m);
    }
    submittedMeshes += 16;
    for (int i = 0; i < 200; ++i) {
        const int row = i / 20;
        device_->SubmitMesh(enemy, glm::translate(glm::mat4(1), {float(i % 20) - 10, float(row) - 5, 20}));
    }
    // Panels and digits alternate on purpose: all twenty submissions must still end up in one UI
    // batch.
    for (int i = 0; i < 10; ++i) {
        device_->SubmitUiQuad(UiQuad::Solid({10.0f * i, 10}, {10.0f * i + 8, 18}, {0, 0, 0, 0.5f}));
        device_->SubmitText(fontHandle_, std::to_string(i), {10.0f * i, 30}, 16, glm::vec4(1));
    }
    FrameStats stats = device_->EndFrame();
    // That is 3328 mesh instances, with panels and glyphs not counted. The draws come to 1 + 18 +
    // 1 = 20.
    EXPECT_EQ(stats.instances, 3000 + 64 * 2 + 200);
    // Sky + one draw per distinct mesh + one UI batch: never a draw per object.
    EXPECT_EQ(stats.drawCalls, 1 + submittedMeshes + 1);
    for (auto h : copters) device_->DestroyMesh(h);
    for (auto h : rotors) device_->DestroyMesh(h);
    device_->DestroyMesh(bullet);
    device_->DestroyMesh(enemy);
}

TEST_F(GlDeviceTest, TranslucentInstancesBlendFarToNearWhateverTheSubmitOrder) {
    MeshHandle quad = device_->UploadMesh(MeshBuilder::Quad({4, 4}, glm::vec4(1)));
    FrameSetup f = Frame();
    f.drawSky = false;
    f.clearColor = {0, 0, 0, 1};
    device_->BeginFrame(f);
    device_->SetCamera(Camera());
    // Submitted nearest first, the wrong order for blending, so the device has to sort by depth to
    // get the picture right.
    device_->SubmitMesh(quad, glm::translate(glm::mat4(1), {0, 0, -2}), {0, 1, 0, 0.6f});  // near, first
    device_->SubmitMesh(quad, glm::translate(glm::mat4(1), {0, 0, 2}), {1, 0, 0, 0.6f});   // far, second
    FrameStats stats = device_->EndFrame();
    PixelImage img = device_->ReadPixels();
    const glm::ivec2 c = Project({0, 0, 0});
    // Leaving lighting aside, far red at 0.6 covered by near green at 0.6 leaves red at 0.6 * 0.4
    // = 0.24 and green at 0.6. In the other order these two values would swap.
    glm::u8vec4 px = img.At(c.x, c.y);
    // The near green goes on last, so it dominates; unsorted, red would.
    EXPECT_GT(px.g, px.r + 40) << int(px.r) << "," << int(px.g);
    EXPECT_GT(px.r, 20);            // and the far one still shows through
    EXPECT_EQ(stats.drawCalls, 1);  // neighbours in depth order share a mesh: one instanced run
    device_->DestroyMesh(quad);
}

TEST_F(GlDeviceTest, MirroredInstancesStayLitAndVisible) {
    FrameSetup f = Frame();
    f.drawSky = false;
    device_->BeginFrame(f);
    device_->SetCamera(Camera());
    // Scaling x by -1 reverses the winding on screen. If culling or lighting ignored that, the
    // front face would vanish or turn dark; the plain box on the right must show the same colour.
    device_->SubmitMesh(box_, glm::scale(glm::translate(glm::mat4(1), {-2, 0, 0}), {-1, 1, 1}), {1, 0, 0, 1});
    device_->SubmitMesh(box_, glm::translate(glm::mat4(1), {2, 0, 0}), {1, 0, 0, 1});
    device_->EndFrame();
    PixelImage img = device_->ReadPixels();
    const glm::ivec2 a = Project({-2, 0, -1}), b = Project({2, 0, -1});
    EXPECT_TRUE(ColorNear(img, a.x, a.y, {245, 0, 0}, 12));
    EXPECT_TRUE(ColorNear(img, b.x, b.y, {245, 0, 0}, 12));
}

TEST_F(GlDeviceTest, BillboardsDrawSoftDiscsInOneCall) {
    FrameSetup f = Frame();
    f.drawSky = false;
    f.clearColor = {1, 1, 1, 1};
    // The same camera has to be passed to Project below, or the sampled pixels would not match the
    // drawn scene.
    const CameraSetup cam = TopCamera();
    device_->BeginFrame(f);
    device_->SetCamera(cam);
    Billboard particle;
    particle.position = {-2, 0, 0};
    particle.size = {3, 3};
    particle.color = {1, 0, 0, 1};
    // Full softness fades the disc towards its rim. Size 3 means a radius of 1.5, so the sample
    // 1.3 from the centre is still inside but already pale; over white, fading shows as rising
    // green.
    particle.softness = 1.0f;
    device_->SubmitBillboard(particle);
    Billboard shadow;
    shadow.position = {2, 0, 0};
    shadow.size = {3, 3};
    shadow.color = {0, 0, 0, 0.8f};
    // Lies on the ground instead of turning to the camera, yet both billboards must go into the
    // same draw call.
    shadow.facing = BillboardFacing::Ground;
    shadow.softness = 0.2f;
    device_->SubmitBillboard(shadow);
    FrameStats stats = device_->EndFrame();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.instances, 2);
    PixelImage img = device_->ReadPixels();
    // The particle faces the camera, whose right is +x here.
    const glm::ivec2 centre = Project({-2, 0, 0}, cam), nearRim = Project({-2 + 1.3f, 0, 0}, cam);
    glm::u8vec4 c = img.At(centre.x, centre.y), e = img.At(nearRim.x, nearRim.y);
    EXPECT_GT(c.r, 240);
    EXPECT_LT(c.g, 40);         // opaque red in the middle
    EXPECT_GT(e.g, c.g + 100);  // fading towards white near the rim
    // The shadow lies flat: dark over its middle, clear beyond its radius on the ground.
    const glm::ivec2 s = Project({2, 0, 0}, cam), beyond = Project({2, 0, 2}, cam);
    // Black at 0.8 over white leaves 0.2 * 255 = 51, and the low softness keeps the middle at full
    // strength. The second point is 2 units away along z, past the radius of 1.5.
    EXPECT_TRUE(ColorNear(img, s.x, s.y, {51, 51, 51}, 6));
    EXPECT_TRUE(ColorNear(img, beyond.x, beyond.y, {255, 255, 255}, 1));
}

TEST_F(GlDeviceTest, UiPanelsAndTextShareADrawUntilAnImageNeedsItsOwnTexture) {
    PixelImage checker(2, 2);
    // All four texels get the same colour, so the sampled result depends on neither filtering nor
    // orientation.
    checker.Set(0, 0, {255, 0, 255, 255});
    checker.Set(1, 0, {255, 0, 255, 255});
    checker.Set(0, 1, {255, 0, 255, 255});
    checker.Set(1, 1, {255, 0, 255, 255});
    TextureHandle tex = device_->UploadTexture(checker, false);
    FrameSetup f = Frame();
    f.drawSky = false;
    f.clearColor = {0, 0, 0, 1};

    // No camera is set in either frame, because UI positions are already pixels.
    device_->BeginFrame(f);
    device_->SubmitText(fontHandle_, "Lvl 3", {10, 200}, 20, glm::vec4(1));
    device_->SubmitUiQuad(UiQuad::Solid({0, 0}, {10, 10}, {1, 0, 0, 1}));
    device_->SubmitText(fontHandle_, "x2", {10, 250}, 20, glm::vec4(1));
    EXPECT_EQ(device_->EndFrame().drawCalls, 1);
    PixelImage img = device_->ReadPixels();
    // Pixel (2, 2) is inside the 10 by 10 panel and its counterpart near the top is not. A
    // vertical flip in either the drawing or the read-back would fail both checks.
    EXPECT_TRUE(ColorNear(img, 2, 2, {255, 0, 0}, 2));  // bottom-left origin
    EXPECT_TRUE(ColorNear(img, 2, kHeight - 3, {0, 0, 0}, 2));

    device_->BeginFrame(f);
    device_->SubmitUiQuad(UiQuad::Solid({0, 0}, {10, 10}, {1, 0, 0, 1}));
    device_->SubmitUiQuad(UiQuad::Textured({50, 50}, {70, 70}, tex));
    device_->SubmitUiQuad(UiQuad::Solid({100, 100}, {110, 110}, {0, 1, 0, 0.5f}));
    // The image splits the batch. The two solid panels may not be merged around it, as UI is
    // painted in the order it was submitted.
    EXPECT_EQ(device_->EndFrame().drawCalls, 3);
    img = device_->ReadPixels();
    EXPECT_TRUE(ColorNear(img, 60, 60, {255, 0, 255}, 2));
    EXPECT_TRUE(ColorNear(img, 105, 105, {0, 128, 0}, 3));  // half-transparent green over black
    device_->DestroyTexture(tex);
}

TEST_F(GlDeviceTest, UpdatedMeshDrawsItsNewShapeAndDestroyedHandlesAreRefused) {
    MeshHandle m = device_->UploadMesh(MeshBuilder::Box({0.5f, 0.5f, 0.5f}, glm::vec4(1)));
    ASSERT_TRUE(m);
    // The handle stays valid through the update, and the draw below uses it without a new upload.
    device_->UpdateMesh(m, MeshBuilder::Box({6, 6, 0.5f}, glm::vec4(1)));
    FrameSetup f = Frame();
    f.drawSky = false;
    f.clearColor = {0, 0, 0, 1};
    device_->BeginFrame(f);
    device_->SetCamera(Camera());
    device_->SubmitMesh(m, glm::mat4(1), {0, 0, 1, 1});
    device_->EndFrame();
    // The point is 2.5 from the centre on both axes, within the new half size of 3 but far outside
    // the old one of 0.25.
    const glm::ivec2 corner = Project({2.5f, 2.5f, -0.25f});
    EXPECT_GT(device_->ReadPixels().At(corner.x, corner.y).b, 200);  // only the grown box reaches here

    device_->DestroyMesh(m);
    // The error is expected, so it is kept out of the test output. Clearing the capture makes the
    // last message belong to this frame. No ASSERT stands before echo is switched back on, since a
    // failing one would return and leave it off for later tests.
    Log::SetEcho(false);
    Log::ClearCapture();
    device_->BeginFrame(f);
    device_->SubmitMesh(m, glm::mat4(1));
    FrameStats stats = device_->EndFrame();
    Log::SetEcho(true);
    EXPECT_EQ(stats.instances, 0);
    // Must be an ASSERT: calling back() on an empty list is undefined.
    ASSERT_FALSE(Log::Captured().empty());
    EXPECT_NE(Log::Captured().back().text.find("UploadMesh"), std::string::npos);

    MeshData broken = MeshBuilder::Box({1, 1, 1}, glm::vec4(1));
    // No box has that many vertices, so UploadMesh must refuse the mesh and return a handle that
    // tests false.
    broken.indices[0] = 1000;
    Log::SetEcho(false);
    EXPECT_FALSE(device_->UploadMesh(broken));
    Log::SetEcho(true);
}

// An offscreen surface's swap does nothing, so only the device's own fences
// keep the driver from queueing every frame (and the buffer copies each one
// holds) for the whole run.
TEST_F(GlDeviceTest, FramesInFlightStayBoundedAndUnchangedMeshesMakeNoBuffers) {
    MeshHandle m = device_->UploadMesh(MeshBuilder::Box({1, 1, 1}, glm::vec4(1)));
    ASSERT_TRUE(m);
    // The counters run on across the tests sharing this device, so differences are compared. They
    // are read after the upload to leave that out.
    const std::uint64_t buffers = device_->buffersCreated();
    const std::uint64_t writes = device_->meshWrites();
    // A box of another size has the same number of vertices and indices, so the existing buffers
    // can hold it.
    const MeshData grown = MeshBuilder::Box({2, 2, 2}, glm::vec4(1));
    for (int frame = 0; frame < 3 * GlDevice::kMaxFramesInFlight + 2; ++frame) {
        device_->BeginFrame(SkyFrame());
        // BeginFrame must have freed a place if the limit was reached. EndFrame then adds one
        // fence, which may bring the count up to the limit but not past it.
        EXPECT_LT(device_->framesInFlight(), GlDevice::kMaxFramesInFlight) << "frame " << frame;
        device_->SetCamera(Camera());
        device_->SubmitMesh(m, glm::mat4(1));
        device_->SubmitBillboard({});
        device_->SubmitText(fontHandle_, "12", {10, 10}, 20, glm::vec4(1));
        if (frame % 2 == 1) device_->UpdateMesh(m, grown);  // a deformer rewriting it
        device_->EndFrame();
        EXPECT_GE(device_->framesInFlight(), 1) << "every frame ends with a fence";
        EXPECT_LE(device_->framesInFlight(), GlDevice::kMaxFramesInFlight);
    }
    EXPECT_EQ(device_->buffersCreated(), buffers) << "drawing and rewriting a mesh reuse its buffers";
    // With a limit of 2 the loop runs 3 * 2 + 2 = 8 frames and rewrites the mesh in frames 1, 3, 5
    // and 7, giving these 4 writes. Another limit changes the number of rewrites.
    EXPECT_EQ(device_->meshWrites(), writes + 4);
    device_->DestroyMesh(m);
}

TEST_F(GlDeviceTest, ScreenshotWritesThePng) {
    device_->BeginFrame(SkyFrame());
    device_->EndFrame();
    const std::string path = ::testing::TempDir() + "gl_device_shot.png";
    std::string error;
    ASSERT_TRUE(device_->SaveScreenshot(path, &error)) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the P is at index 1.
    EXPECT_EQ(sig[1], 'P');
    std::remove(path.c_str());
    // An unwritable path must be reported through the return value and a message naming it.
    EXPECT_FALSE(device_->SaveScreenshot("/nonexistent-dir/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace engine
