#pragma once
// The tween system: advances every running tween once per frame (engine step 7,
// after Update and the routines). The world makes one; every Tween and
// Sequence factory reaches it through the running engine.
//
//   TestWorld w;
//   Tween::LocalMoveX(w.Create("m")->transform(), 1.0f, 0.5f);
#include <cstddef>
#include <memory>

#include "engine/core/engine.h"

namespace engine {

namespace detail {
class TweenStore;
}

class TweenManager final : public EngineSystem {
public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running world's manager, or nullptr.
    static TweenManager* Current() { return Engine::Find<TweenManager>(); }

    void OnTweens(float deltaTime, float unscaledDeltaTime) override;
    void OnSceneUnloaded() override;

    // Tweens and sequences that are alive (not counting tweens inside sequences).
    int ActiveCount() const;
    // Of those, the ones not paused or finished.
    int PlayingCount() const;
    // Makes room for n tweens up front, so creating them later allocates less.
    void Reserve(size_t n);

    detail::TweenStore& store() { return *store_; }

private:
    Engine* engine_ = nullptr;
    std::unique_ptr<detail::TweenStore> store_;
};

}  // namespace engine
