#pragma once
// The test world: an engine without a window, a fixed frame time, a captured
// log, a seeded random source and stores in a temporary folder. Tests build a
// small fixture and step it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine {

class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 1234, float frameTime = 1.0f / 60.0f);
    ~TestWorld();

    Engine& engine() { return engine_; }
    Scene& scene() { return engine_.activeScene(); }
    GameObject* Create(std::string name, Transform* parent = nullptr) {
        return engine_.activeScene().CreateGameObject(std::move(name), parent);
    }

    void Step(int frames = 1);
    // Steps whole frames until at least seconds of game time have passed.
    void StepSeconds(float seconds);
    // Steps until pred holds or maxFrames ran; returns whether it holds.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000);
    float frameTime() const { return frameTime_; }
    // The temporary data folder holding this world's stores and analytics file.
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // Closes and reopens the stores, as a new program start would.
    void ReopenStores();
    void SetFrameTime(float t) { frameTime_ = t; }

    // Facilities register here so every test world gets them (physics, tweens, input...).
    using Extension = std::function<std::shared_ptr<void>(TestWorld&)>;
    static void RegisterExtension(Extension e);

private:
    std::filesystem::path dataFolder_;
    Engine engine_;
    float frameTime_;
    std::vector<std::shared_ptr<void>> extensions_;
};

}  // namespace engine
