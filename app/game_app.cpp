#include "app/game_app.h"

#include <cstdio>
#include <system_error>

#include "app/content_error_overlay.h"
#include "app/content_folder.h"
#include "app/demo_scene.h"
#include "app/start_requirements.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_output_device.h"
#include "engine/content/content_loader.h"
#include "engine/core/random.h"
#include "engine/render/cpu/font.h"
#include "engine/render/gl/ui_painter.h"
#include "engine/render/scene/mesh.h"
#include "engine/services/analytics_reporter.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "engine/setup/material_catalog.h"
#include "game/art/game_meshes.h"
#include "game/game_types.h"

using namespace engine;

std::filesystem::path GameApp::DefaultContentDir() { return FindContentFolder(ProgramFile()); }

namespace {
// The stores wait for the content check, so broken content writes nothing.
WorldOptions WorldFor(const Options& o) { return {.dataFolder = o.dataDir, .seed = o.seed, .openStores = false}; }
}  // namespace

GameApp::GameApp(Options options)
    : options_(std::move(options)),
      contentDir_(options_.contentDir.empty() ? DefaultContentDir() : std::filesystem::path(options_.contentDir)),
      world_(WorldFor(options_)) {}

GameApp::~GameApp() {
    // Scene objects may still hold sounds and tweens; end the scene while the
    // facilities are there, then the facilities, then the engine.
    world_.render().SetBackend(nullptr);
    if (audioOutput_) world_.SetAudioOutput(nullptr);
    if (font_) UiPainter::InstallTextMeasure(nullptr);  // the measure holds the font
    AnalyticsReporter::FlushAtExit();
}

void GameApp::RegisterAllTypes() {
    RegisterEngineTypes();
    RegisterGameTypes();
    RegisterDemoSceneTypes();
    RegisterGameMeshes();
    // Layouts build their tracks with the spline module; physics.json feeds the layers.
    InstallContentSeams();
}

int GameApp::Start() {
    RegisterAllTypes();

    if (!options_.demo) {
        if (int status = LoadGameContent(); status != 0) return status;
    }
    LoadFont();
    if (options_.demo) {
        demo_ = true;
        engine().SetScene(0, SceneEntry{"Demo", [](Scene& scene) { BuildDemoScene(scene); }});
    }

    world_.OpenStores();

    // Nobody sees a headless run: what only changes the picture is left out.
    if (options_.headless && options_.screenshot.empty()) SkipDrawingOnlyWorkUnlessReplaying();
    // Hit stops are for eyes: the window and its pictures get them, tests never.
    else engine().SetHitStopsAllowed(true);
    engine().LoadScene(0);
    return 0;
}

int GameApp::LoadGameContent() {
    if (std::string problem = ContentFolderProblem(contentDir_); !problem.empty()) {
        std::fprintf(stderr, "copters: %s\n", problem.c_str());
        return 1;
    }
    ContentCheckResult result = LoadContent(contentDir_);
    CheckStartRequirements(contentDir_, result);
    if (!result.ok()) {
        std::fprintf(stderr, "%s", result.Report().c_str());
        std::fprintf(stderr, "copters: the content in %s has errors; nothing was started\n",
                     contentDir_.string().c_str());
        return result.ExitStatus();
    }
    DefineCatalogMaterials();
    return 0;
}

std::string GameApp::ReloadContent() {
    const auto broken = [&](const ContentCheckResult& result) {
        std::string report = result.Report();
        std::fprintf(stderr, "%scopters: the content in %s has errors; the game goes on with what it had\n",
                     report.c_str(), contentDir_.string().c_str());
        ShowContentErrors(engine().activeScene(), report);
        return report;
    };
    // Checked first, without installing: a broken save leaves the running scene alone.
    ContentCheckResult check = CheckContent(contentDir_);
    CheckStartRequirements(contentDir_, check);
    if (!check.ok()) return broken(check);

    // The scene goes before its templates and records are replaced: nothing of it
    // may outlive the content it was built from.
    const int scene = engine().activeScene().buildIndex();
    engine().UnloadActiveScene();
    ContentCheckResult loaded = LoadContent(contentDir_);
    CheckStartRequirements(contentDir_, loaded);
    DefineCatalogMaterials();
    engine().LoadScene(scene < engine().SceneCountInBuild() ? scene : 0);
    // Saved again between the check and the load: the old content stays, and says why.
    if (!loaded.ok()) return broken(loaded);
    std::fprintf(stderr, "copters: reloaded the content from %s\n", contentDir_.string().c_str());
    return "";
}

void GameApp::LoadFont() {
    // Content of its own (a test's, a modder's) may come without the font; the
    // game's own content beside the program has it.
    std::filesystem::path file = ContentFontFile(contentDir_);
    std::error_code ec;
    if (contentDir_.empty() || !std::filesystem::is_regular_file(file, ec)) {
        const std::filesystem::path bundled = DefaultContentDir();
        if (!bundled.empty()) file = ContentFontFile(bundled);
    }
    std::string why;
    font_ = Font::Load(file.string(), {}, &why);
    if (!font_) std::fprintf(stderr, "copters: %s; texts will not show\n", why.c_str());
    // Headless runs lay texts out with the same font the window draws.
    UiPainter::InstallTextMeasure(font_.get());
}

void GameApp::SkipDrawingOnlyWorkUnlessReplaying() {
    engine().SetDrawsFrames(!options_.inputScript.empty() || !options_.recordFile.empty());
}

void GameApp::Frame(float seconds) {
    engine().Frame(seconds);
    ++frames_;
}

void GameApp::SetRenderBackend(RenderBackend* backend) { world_.render().SetBackend(backend); }

void GameApp::EnableSound() {
    if (audioOutput_) return;
    audioDevice_ = std::make_unique<AudioDevice>();  // says itself why it is silent, if it is
    audioOutput_ = std::make_unique<AudioOutputDevice>(*audioDevice_);
    world_.SetAudioOutput(audioOutput_.get());
}
