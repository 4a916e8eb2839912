#pragma once
// The game's whole content folder loaded as the program loads it, in a test
// world with the facilities a run needs (tweens, input, screen UI, physics).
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
    engine::TweenManager tweens;
    engine::InputSystem input;
    engine::UiSystem ui;
    engine::PhysicsWorld physics;
    engine::ContentCheckResult loaded;

    explicit ContentWorld(uint64_t seed = 1234) : w(seed) {
        engine::RegisterEngineTypes();
        RegisterGameTypes();
        engine::InstallContentSeams();
        ResetGameStatics();
        loaded = engine::LoadContent(std::filesystem::path(COPTERS_SOURCE_DIR) / "content");
    }
    ~ContentWorld() {
        engine::UnloadContent();
        ResetGameStatics();
    }
};

}  // namespace copters_test
