#include "engine/render/scene/render_system.h"

#include "engine/render/scene/trail_renderer.h"

namespace engine {
RenderSystem::RenderSystem(RenderBackend* backend) : backend_(backend ? backend : &null_) {
    Engine& e = Engine::Get();
    e.facilities().Install(this);
    e.AddSystem(this);
}

RenderSystem::~RenderSystem() {
    if (Engine* e = Engine::Current()) {
        e->RemoveSystem(this);
        e->facilities().Remove(this);
    }
}

void RenderSystem::SetBackend(RenderBackend* backend) { backend_ = backend ? backend : &null_; }

void RenderSystem::OnRender() {
    // Trails record whenever frames are drawn, whatever the backend; everything has moved by now.
    if (Engine::Get().drawsFrames()) TrailRenderer::RecordAll();
    if (backend_->WantsWorld()) {
        world_.Gather();
    } else {
        world_.Clear();
    }
    backend_->Render(world_);
}

}  // namespace engine
