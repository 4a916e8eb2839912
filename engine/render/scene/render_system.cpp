#include "engine/render/scene/render_system.h"

namespace engine {
namespace {
RenderSystem* gCurrent = nullptr;
}

RenderSystem::RenderSystem(RenderBackend* backend) : backend_(backend ? backend : &null_) {
    previous_ = gCurrent;
    gCurrent = this;
    Engine::Get().AddSystem(this);
}

RenderSystem::~RenderSystem() {
    if (Engine* e = Engine::Current()) e->RemoveSystem(this);
    if (gCurrent == this) gCurrent = previous_;
}

RenderSystem* RenderSystem::Current() { return gCurrent; }

void RenderSystem::SetBackend(RenderBackend* backend) { backend_ = backend ? backend : &null_; }

void RenderSystem::OnRender() {
    if (backend_->WantsWorld()) {
        world_.Gather();
    } else {
        world_.Clear();
    }
    backend_->Render(world_);
}

}  // namespace engine
