#pragma once
// World: one running game's engine and every facility, made in one fixed order
// and taken down in the reverse one:
//   engine, registries (engine types), input, screen UI, tweens, physics,
//   render (null backend until a window gives one), audio (silent until a
//   sound card is routed in), the random source, the data folder, the stores
//   and analytics.
// Components reach the facilities through the running engine (Engine::Find,
// or each facility's Current()), never through pointers of their own. Plain
// state (the screen, the collision layers, live canvases and labels, the
// listed cameras and renderers, camera shakes, the random source, the stores,
// the data folder, analytics, haptics, the social stand-in, the device
// profile) the engine makes on first use (Engine::State), and variables that
// read like statics (WorldValue) keep their copy there, so it is the world's
// too. A new facility is added here, and every program, test and benchmark gets it.
//
//   World world({.dataFolder = dir});
//   world.engine().LoadScene(0);
//   while (...) world.engine().Frame(1.0f / 60.0f);
#include <cstdint>
#include <filesystem>

#include "engine/audio_source/audio_output.h"
#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/scene/render_system.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"

namespace engine {

struct WorldOptions {
    // Where the stores and the analytics file live; empty: the user's data folder.
    std::filesystem::path dataFolder;
    uint64_t seed = 1234;
    // Programs open the stores once their content has loaded, so broken content writes nothing.
    bool openStores = true;
};

class World {
public:
    explicit World(const WorldOptions& options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The running world (there is one engine at a time), or nullptr.
    static World* Current() { return Engine::Find<World>(); }

    Engine& engine() { return engine_; }
    InputSystem& input() { return input_; }
    UiSystem& ui() { return ui_; }
    TweenManager& tweens() { return tweens_; }
    PhysicsWorld& physics() { return physics_; }
    RenderSystem& render() { return render_; }
    // What sounds go to until SetAudioOutput routes them elsewhere.
    SilentAudioOutput& silentAudio() { return silentAudio_; }
    // Sends sounds to output (nullptr: back to the silent one). It must outlive its use.
    void SetAudioOutput(AudioOutput* output);

    // The data folder in use (the chosen one, or the user's).
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // Opens the stores and points analytics at the data folder (once).
    void OpenStores();
    // Closes and reopens the stores, as a new program start would.
    void ReopenStores();
    // Flushes analytics and closes the stores now, as the end of the world
    // would, for a run that writes nothing more (its last frame run).
    void CloseStores();

private:
    bool Register();

    Engine engine_;
    bool registered_ = Register();  // before the systems, which may look types up
    InputSystem input_;
    UiSystem ui_;
    TweenManager tweens_;
    PhysicsWorld physics_;
    RenderSystem render_;
    SilentAudioOutput silentAudio_;
    std::filesystem::path dataFolder_;
    bool storesOpen_ = false;
};

}  // namespace engine
