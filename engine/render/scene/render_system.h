#pragma once
// RenderSystem: at the frame's render step it gathers the RenderWorld and hands
// it to the backend. The drawing backend (the window's) implements
// RenderBackend; headless runs use the null one, which draws nothing and skips
// the gathering.
#include <cstdint>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/scene/render_world.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const RenderWorld& world) = 0;
    // A backend that draws nothing can spare the gathering.
    virtual bool WantsWorld() const { return true; }
};

class NullRenderBackend final : public RenderBackend {
public:
    void Render(const RenderWorld&) override { ++frames_; }
    bool WantsWorld() const override { return false; }
    int framesRendered() const { return frames_; }

private:
    int frames_ = 0;
};

class RenderSystem final : public EngineSystem {
public:
    // Without a backend it uses the null one. The backend must outlive the system.
    explicit RenderSystem(RenderBackend* backend = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current() { return Engine::Find<RenderSystem>(); }

    void SetBackend(RenderBackend* backend);
    RenderBackend& backend() { return *backend_; }
    // What was handed to the backend last (empty for the null backend).
    const RenderWorld& world() const { return world_; }

    void OnRender() override;

private:
    NullRenderBackend null_;
    RenderBackend* backend_;
    RenderWorld world_;
    int64_t trailsRecordedAt_ = -1;  // the frame count when the trails last took their places
};

}  // namespace engine
