#pragma once
// GameApp: one running game. It owns the world (the engine and every
// facility), registers the game's component and record types, loads and
// checks the content, opens the stores and loads the first scene. How frames are driven (a window, off screen,
// headless) is up to the caller: see window_loop, screenshot_mode and headless_runner.
//
//   GameApp app(options);
//   if (int status = app.Start(); status != 0) return status;
//   while (...) app.Frame(1.0f / 60.0f);
#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/world/world.h"

namespace engine {
class AudioDevice;
class AudioOutputDevice;
class Font;
}  // namespace engine

class GameApp {
public:
    // The content folder found from the program's location, used when
    // --content is not given; empty when there is none.
    static std::filesystem::path DefaultContentDir();

    explicit GameApp(Options options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Registers the types, loads the content (stopping before anything is
    // written: status 1 when the folder is missing, 2 with the content's
    // messages on stderr when it has errors or lacks the scenes the game
    // starts from), opens the stores in the data folder and loads scene 0 (the
    // demo scene's instead of the content with --demo). 0 when the game is ready.
    int Start();

    // One frame of seconds of real time (clamped and scaled by the engine).
    void Frame(float seconds);

    // Draws through backend from now on (nullptr: the null backend).
    void SetRenderBackend(engine::RenderBackend* backend);
    // Routes audio sources to the sound card (a silent device when there is none).
    void EnableSound();

    engine::World& world() { return world_; }
    engine::Engine& engine() { return world_.engine(); }
    engine::InputSystem& input() { return world_.input(); }
    engine::RenderSystem& render() { return world_.render(); }
    const Options& options() const { return options_; }
    // The game's font, also used to measure texts headless; null if it would not load.
    const engine::Font* font() const { return font_.get(); }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    // True when --demo asked for the built-in demo scene instead of the game.
    bool runningDemoScene() const { return demo_; }
    long long framesRun() const { return frames_; }

    // Between frames: checks the content folder again and, when it holds,
    // installs it and rebuilds the active scene from it (the save stays as it
    // is; a level starts over). When it does not, the game goes on with the
    // content it had and the checker's messages show over it. Returns the
    // checker's report, empty when the new content was installed.
    std::string ReloadContent();

    // Registers every engine module's and the game's types (and the toy meshes).
    static void RegisterAllTypes();

    // Whether a run without a picture still makes the per-frame changes that only
    // show in one (a gate's lights, a label turning to the camera). A session that
    // records or replays input does, so its last frame is the same whether it is
    // replayed headless, for a screenshot or in a window; other headless runs
    // (the bot's) leave them out.
    void SkipDrawingOnlyWorkUnlessReplaying();

private:
    int LoadGameContent();
    void LoadFont();

    Options options_;
    std::filesystem::path contentDir_;
    engine::World world_;
    std::unique_ptr<engine::Font> font_;
    std::unique_ptr<engine::AudioDevice> audioDevice_;
    std::unique_ptr<engine::AudioOutputDevice> audioOutput_;
    bool demo_ = false;
    long long frames_ = 0;
};
