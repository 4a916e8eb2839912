#pragma once
// The game's whole content folder loaded as the program loads it, in a test
// test world, which has every facility a run needs.
#include <cstdint>
#include <filesystem>

#include "engine/content/content_loader.h"
#include "engine/physics/physics_world.h"
#include "engine/setup/content_seams.h"
#include "engine/setup/engine_types.h"
#include "game/game_types.h"
#include "tests/game/flow/game_fixture.h"

namespace copters_test {

struct ContentWorld {
    engine::TestWorld w;
    engine::TweenManager& tweens = w.tweens();
    engine::InputSystem& input = w.input();
    engine::UiSystem& ui = w.ui();
    engine::PhysicsWorld& physics = w.physics();
    engine::ContentCheckResult loaded;

    explicit ContentWorld(uint64_t seed = 1234,
                          const std::filesystem::path& content = std::filesystem::path(COPTERS_SOURCE_DIR) / "content")
        : w(seed) {
        engine::RegisterEngineTypes();
        RegisterGameTypes();
        engine::InstallContentSeams();
        loaded = engine::LoadContent(content);
    }
    ~ContentWorld() { engine::UnloadContent(); }
};

}  // namespace copters_test
