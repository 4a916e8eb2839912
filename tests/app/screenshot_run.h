#pragma once
// Runs the game off screen the way `copters --screenshot` does and reads its
// frames back, for tests that look at what the player would see.
//
//   ScreenshotRun run(options);          // content folder, input script, seed...
//   if (!run.ready()) GTEST_SKIP() << run.why();
//   run.StepTo(120);                     // fixed 1/60 s frames
//   engine::PixelImage shot = run.Capture();  // the frame just drawn
//
// A temporary data folder is used unless the options name one. The real
// game's level: Options with contentDir = GameApp::DefaultContentDir() and an
// input script that starts the run.
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/render_host.h"

class ScreenshotRun {
public:
    explicit ScreenshotRun(Options options);
    ~ScreenshotRun();

    // False when this machine has no GLES 3 context or the game did not start.
    bool ready() const { return host_ != nullptr && status_ == 0; }
    const std::string& why() const { return why_; }
    int startStatus() const { return status_; }

    // Runs frames until frame (counting from 1) has been drawn.
    void StepTo(int frame);
    engine::PixelImage Capture() const { return host_->ReadPixels(); }
    bool Save(const std::string& path) const;

    GameApp& app() { return *app_; }
    RenderHost& host() { return *host_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    bool ownDataDir_ = false;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<RenderHost> host_;
    int status_ = 0;
    std::string why_;
};

// Colour helpers for checks that ask "is that the sky here" rather than
// comparing whole pictures.
namespace shots {
bool Near(const glm::u8vec4& c, const glm::vec3& expected, int tolerance);
// Pixels in the box within tolerance of a colour.
int CountNear(const engine::PixelImage& img, const glm::ivec2& min, const glm::ivec2& max, const glm::vec3& colour,
              int tolerance, glm::ivec2* inkMin = nullptr, glm::ivec2* inkMax = nullptr);
std::string Describe(const glm::u8vec4& c);
// The sky's colour at a pixel row (from the bottom) of a picture of that height,
// as the renderer paints it behind the main camera's view now.
glm::vec3 SkyAt(int row, int height);
}  // namespace shots
