/*
 * Builds a game and an off-screen renderer for it, steps them one fixed frame at a time, and
 * offers colour checks for the pictures read back. The constructor stops at the first step that
 * fails, leaving the host null and a reason in why_, so ready() must be asked before stepping or
 * capturing. The helpers in shots work on pixels, and SkyAt also reads the live main camera.
 */
#include "screenshot_run.h"

#include <cstdlib>
#include <random>

#include "app/run_modes.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/render_world.h"

namespace {
// Draws random names until one is free, so runs do not share stored data.
std::filesystem::path FreshTempDir(const char* prefix) {
    std::random_device rd;
    std::filesystem::path p;
    do {
        p = std::filesystem::temp_directory_path() / (std::string(prefix) + std::to_string(rd()));
    } while (std::filesystem::exists(p));
    std::filesystem::create_directories(p);
    return p;
}
}  // namespace

ScreenshotRun::ScreenshotRun(Options options) {
    if (options.dataDir.empty()) {
        dataDir_ = FreshTempDir("copters-shot-data-");
        ownDataDir_ = true;
        options.dataDir = dataDir_.string();
    } else {
        dataDir_ = options.dataDir;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    app_ = std::make_unique<GameApp>(options);
    if (!PlayInputScript(*app_, options)) {
        status_ = 1;
        why_ = "the input script did not load";
        return;
    }
    status_ = app_->Start();
    if (status_ != 0) {
        why_ = "the game did not start (status " + std::to_string(status_) + ")";
        return;
    }
    engine::WindowOptions wo;
    wo.vsync = false;
    wo.msaaSamples = 0;
    host_ = RenderHost::Create(*app_, wo, &why_);
    if (!host_) why_ = "no OpenGL ES 3 context on this machine: " + why_;
}

ScreenshotRun::~ScreenshotRun() {
    // The host was made from the app, so it goes first. Both are reset by hand because members
    // would otherwise be destroyed after this body, when the folder is already removed.
    host_.reset();
    app_.reset();
    std::error_code ec;
    if (ownDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

void ScreenshotRun::StepTo(int frame) {
    while (app_->framesRun() < frame) {
        // Presents the frame before, never the one just drawn, which stays readable for Capture.
        // StepTo(2) from the start draws 1, presents it and draws 2.
        if (app_->framesRun() > 0) host_->Present();
        app_->Frame(1.0f / 60.0f);
    }
}

bool ScreenshotRun::Save(const std::string& path) const { return host_->SaveScreenshot(path, nullptr); }

namespace shots {

glm::vec3 SkyAt(int row, int height) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return glm::vec3(0.0f);
    engine::RenderWorld world;
    world.Gather(cam);
    glm::vec4 top, bottom;
    engine::SceneRenderer::SkyFor(world.camera.background, top, bottom);
    float horizon = 0, high = 0;
    engine::SceneRenderer::SkyBandFor(world.camera, horizon, high);
    // Takes the middle of the row into the range -1 to 1: with height 4, row 0 gives -0.75 and row
    // 3 gives 0.75.
    const float ndc = (float(row) + 0.5f) / float(height) * 2.0f - 1.0f;
    return glm::vec3(engine::SceneRenderer::SkyColorAt(top, bottom, horizon, high, ndc));
}

bool Near(const glm::u8vec4& c, const glm::vec3& e, int tolerance) {
    const glm::ivec3 expected(glm::round(glm::clamp(e, 0.0f, 1.0f) * 255.0f));
    const glm::ivec3 d = glm::abs(glm::ivec3(c.r, c.g, c.b) - expected);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

int CountNear(const engine::PixelImage& img, const glm::ivec2& min, const glm::ivec2& max, const glm::vec3& colour,
              int tolerance, glm::ivec2* inkMin, glm::ivec2* inkMax) {
    int n = 0;
    // With no match these values stay, so the minimum lies above the maximum.
    glm::ivec2 lo(1 << 30), hi(-1);
    for (int y = std::max(min.y, 0); y < std::min(max.y, img.height); ++y)
        for (int x = std::max(min.x, 0); x < std::min(max.x, img.width); ++x)
            if (Near(img.At(x, y), colour, tolerance)) {
                ++n;
                lo = glm::min(lo, glm::ivec2(x, y));
                hi = glm::max(hi, glm::ivec2(x, y));
            }
    if (inkMin) *inkMin = lo;
    if (inkMax) *inkMax = hi;
    return n;
}

std::string Describe(const glm::u8vec4& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace shots
