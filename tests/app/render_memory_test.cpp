// The real first level drawn off screen, frame after frame: what the GL side
// holds must stop growing once the level is under way. (The process once grew
// by a quarter of a megabyte a frame while frames queued without a fence.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/input/screen.h"
#include "screenshot_run.h"

using namespace engine;

namespace {

TEST(RenderMemory, ARunningLevelMakesNoNewBuffersAndKeepsFewFramesInFlight) {
    // One file per process, so a suite run beside this one cannot rewrite it while it is read.
    const std::filesystem::path script =
        std::filesystem::temp_directory_path() / ("copters-render-memory-input-" + std::to_string(getpid()) + ".txt");
    std::ofstream(script) << "t=0.50 press 540 500\nt=1.00 drag 640 500\nt=2.50 drag 440 500\n";
    Options o;
    o.contentDir = GameApp::DefaultContentDir().string();
    o.inputScript = script.string();
    auto run = std::make_unique<ScreenshotRun>(o);
    if (!run->ready()) GTEST_SKIP() << run->why();

    run->StepTo(90);  // the run is under way: the squad fires, gates and road are drawn
    GlDevice& device = run->host().device();
    const std::uint64_t buffers = device.buffersCreated();
    const int meshes = run->host().renderer().cachedMeshCount();
    int uploads = 0;
    for (int frame = 91; frame <= 210; ++frame) {
        run->StepTo(frame);
        uploads += run->host().renderer().lastFrame().meshUploads;
        ASSERT_LE(device.framesInFlight(), GlDevice::kMaxFramesInFlight) << "frame " << frame;
    }
    EXPECT_EQ(device.buffersCreated(), buffers) << "buffers made while nothing new came into the scene";
    EXPECT_EQ(run->host().renderer().cachedMeshCount(), meshes);
    EXPECT_LT(uploads, 120) << "meshes re-uploaded although they did not change";
    run.reset();
    std::error_code ec;
    std::filesystem::remove(script, ec);
}

}  // namespace
