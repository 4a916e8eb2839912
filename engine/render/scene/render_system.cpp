#include "engine/render/scene/render_system.h"

#include "engine/core/time.h"
#include "engine/render/scene/trail_renderer.h"

namespace engine {
RenderSystem::RenderSystem(RenderBackend* backend) : backend_(backend ? backend : &null_) {
    Engine& e = Engine::Get();
    e.facilities().Install(this);
    e.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    // The engine may already be gone here.
    if (Engine* e = Engine::Current()) {
        e->RemoveSystem(this);
        e->facilities().Remove(this);
    }
}

void RenderSystem::SetBackend(RenderBackend* backend) { backend_ = backend ? backend : &null_; }

void RenderSystem::OnRender() {
    // Trails record once a frame whenever frames are drawn, whatever the
    // backend; everything has moved by now. A hit stop's frames run no game
    // step (the frame count stands), and record nothing.
    const int64_t frame = Time::frameCount();
    if (Engine::Get().drawsFrames() && frame != trailsRecordedAt_) {
        trailsRecordedAt_ = frame;
        TrailRenderer::RecordAll();
    }
    if (backend_->WantsWorld()) {
        world_.Gather();
    } else {
        world_.Clear();
    }
    backend_->Render(world_);
}

}  // namespace engine
