#pragma once
// The test world: the game's World with headless backends (null render,
// silent audio, scripted input), a fixed frame time, a captured log, a seeded
// random source and the stores in a temporary data folder. A fixture asks for
// one and has every facility; it builds a small scene and steps it.
//
//   TestWorld w;
//   Tween::LocalMoveX(w.Create("m")->transform(), 1.0f, 0.5f);
//   w.StepSeconds(0.5f);
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/world/world.h"

namespace engine {

class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 1234, float frameTime = 1.0f / 60.0f);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& world() { return world_; }
    Engine& engine() { return world_.engine(); }
    InputSystem& input() { return world_.input(); }
    UiSystem& ui() { return world_.ui(); }
    TweenManager& tweens() { return world_.tweens(); }
    PhysicsWorld& physics() { return world_.physics(); }
    RenderSystem& render() { return world_.render(); }
    // Every sound asked for in this world, unless a test routes them elsewhere.
    SilentAudioOutput& audio() { return world_.silentAudio(); }

    Scene& scene() { return engine().activeScene(); }
    GameObject* Create(std::string name, Transform* parent = nullptr) {
        return engine().activeScene().CreateGameObject(std::move(name), parent);
    }

    void Step(int frames = 1);
    // Steps whole frames until at least seconds of game time have passed.
    void StepSeconds(float seconds);
    // Steps until pred holds or maxFrames ran; returns whether it holds.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000);
    float frameTime() const { return frameTime_; }
    // The temporary data folder holding this world's stores and analytics file.
    const std::filesystem::path& dataFolder() const { return dataFolder_.path; }
    // Closes and reopens the stores, as a new program start would.
    void ReopenStores() { world_.ReopenStores(); }
    void SetFrameTime(float t) { frameTime_ = t; }

private:
    // Made before the world and removed after it has closed the stores.
    struct Folder {
        std::filesystem::path path;
        Folder();
        ~Folder();
    };
    Folder dataFolder_;
    World world_;
    float frameTime_;
};

}  // namespace engine
