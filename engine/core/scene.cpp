#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool live) : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() {
    // Children before parents keeps every transform's parent valid while it goes.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        (*it)->transform()->children_.clear();
        (*it)->transform()->parent_ = nullptr;
    }
    while (!objects_.empty()) objects_.pop_back();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    }
    Engine* e = Engine::Current();
    if (live_ && e && !e->IsBuilding()) raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
    return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform()->parent() && !go->destroyed_) roots.push_back(go.get());
    return roots;
}

GameObject* Scene::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& go : objects_) {
        if (go->destroyed_ || go->transform()->parent() || go->Name() != first) continue;
        if (slash == std::string_view::npos) return go.get();
        if (Transform* t = go->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == go) {
            auto owned = std::move(*it);
            objects_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::RemoveDestroyed() {
    if (!hasDestroyed_) return;
    hasDestroyed_ = false;
    // Detach first so no surviving object points at freed memory.
    for (auto& go : objects_)
        if (go->destroyed_) go->transform()->Detach();
    // A dead object's children are dead too: forget them so freeing one touches no other.
    for (auto& go : objects_)
        if (go->destroyed_) go->transform()->children_.clear();
    // Compacted in place, survivors in order: a frame with a death allocates nothing here.
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& g) { return g->destroyed_; }),
                   objects_.end());
}

}  // namespace engine
