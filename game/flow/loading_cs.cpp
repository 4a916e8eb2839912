#include "game/flow/loading_cs.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/flow/level_manager.h"

void LoadingCS::Start() {
    loadText = GetComponent<engine::Text>();
    StartRoutine(TextRoutine());
}

engine::Routine LoadingCS::TextRoutine() {
    if (loadText) loadText->SetText("LOADING.");
    co_await engine::Seconds(0.2f);
    if (loadText) loadText->SetText("LOADING..");
    co_await engine::Seconds(0.2f);
    // The game scene replaces this one once loaded, whether or not the dots are done.
    engine::SceneManager::LoadSceneAsync(LevelManager::kGameScene);
    if (loadText) loadText->SetText("LOADING...");
    co_await engine::Seconds(0.2f);
}
