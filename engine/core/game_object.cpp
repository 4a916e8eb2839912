/*
 * Builds game objects, attaches components and switches objects on or off. Both ways of adding a
 * component meet in Attach, which stamps owner, type and order before the scene, and then the
 * running engine, hear of it. The engine is told only while the scene is live; changes made
 * earlier just stay as state on the object.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

// The transform is wired by hand, not through Attach, so neither scene nor engine is notified; it
// becomes the first entry in components_.
GameObject::GameObject(Scene* scene, std::string name) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    t->type_ = TypeRegistry::Of<Transform>();
    t->attachOrder_ = NextAttachOrder();
    components_.push_back(std::move(t));
}

uint64_t GameObject::NextAttachOrder() {
    static uint64_t next = 0;
    return ++next;
}

GameObject::~GameObject() {
    // Components go first so their ids retire while the object still exists.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

void GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->type_ = type;
    raw->attachOrder_ = NextAttachOrder();
    components_.push_back(std::move(c));
    if (scene_) scene_->IndexComponent(raw);
    if (scene_ && scene_->IsLive())
        if (Engine* e = Engine::Current()) e->OnComponentAdded(raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component) return nullptr;
    if (type.createComponent) {
        Component* made = type.createComponent();
        Attach(std::unique_ptr<Component>(made), &type);
        return made;
    }
    if (!type.create) return nullptr;
    std::unique_ptr<Object> o = type.create();
    // If the cast fails, o still owns the object and frees it on return.
    auto* c = dynamic_cast<Component*>(o.get());
    if (!c) return nullptr;
    (void)o.release();  // c is the same object: the new owner below takes it
    Attach(std::unique_ptr<Component>(c), &type);
    return c;
}

void GameObject::SetActive(bool on) {
    // Setting the current value again must not raise a second OnActiveChanged.
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (scene_ && scene_->IsLive())
        if (Engine* e = Engine::Current()) e->OnActiveChanged(this);
}

}  // namespace engine
