#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, bool live)
    : name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

Scene::~Scene() {
    // Children before parents keeps every transform's parent valid while it goes.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        (*it)->transform()->children_.clear();
        (*it)->transform()->parent_ = nullptr;
    }
    while (!objects_.empty()) objects_.pop_back();
}

namespace {
uint64_t NextSceneOrder() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

// Scene order: objects as listed, then each object's components as attached.
bool Scene::Before(const Component* a, const Component* b) {
    const uint64_t ga = a->owner_->sceneOrder_, gb = b->owner_->sceneOrder_;
    return ga != gb ? ga < gb : a->attachOrder_ < b->attachOrder_;
}
void Scene::InsertInOrder(std::vector<Component*>& list, Component* c) {
    if (list.empty() || Before(list.back(), c)) {
        list.push_back(c);
    } else {
        list.insert(std::upper_bound(list.begin(), list.end(), c, Before), c);
    }
}
void Scene::EraseFrom(std::vector<Component*>& list, Component* c) {
    auto it = std::lower_bound(list.begin(), list.end(), c, Before);
    if (it == list.end() || *it != c) it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    raw->sceneOrder_ = NextSceneOrder();
    objects_.push_back(std::move(go));
    IndexObject(raw);
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    }
    Engine* e = Engine::Current();
    if (live_ && e && !e->IsBuilding())
        raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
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
    go->sceneOrder_ = NextSceneOrder();
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    IndexObject(raw);
    // Freed with this scene's next destroyed objects, as if it had died here.
    if (raw->destroyed_) dying_.push_back(raw);
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    for (auto it = objects_.begin(); it != objects_.end(); ++it) {
        if (it->get() == go) {
            if (go->destroyed_) dying_.erase(std::remove(dying_.begin(), dying_.end(), go), dying_.end());
            UnindexObject(go);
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
    if (dying_.empty()) return;
    // Detach first so no surviving object points at freed memory.
    for (GameObject* go : dying_) go->transform()->Detach();
    // A dead object's children are dead too: forget them so freeing one touches no other.
    // Each type's list loses the dead in one pass from its first dead entry on.
    const GameObject* first = dying_.front();
    dyingBuckets_.clear();
    for (GameObject* go : dying_) {
        go->transform()->children_.clear();
        if (go->sceneOrder_ < first->sceneOrder_) first = go;
        for (const auto& c : go->components_) {
            std::vector<Component*>* list = BucketOf(c.get());
            auto at = std::find_if(dyingBuckets_.begin(), dyingBuckets_.end(),
                                   [list](const auto& b) { return b.first == list; });
            if (at == dyingBuckets_.end()) {
                dyingBuckets_.emplace_back(list, c.get());
            } else if (Before(c.get(), at->second)) {
                at->second = c.get();
            }
        }
    }
    auto dead = [](const Component* c) { return c->owner_->destroyed_; };
    for (auto& [list, earliest] : dyingBuckets_) {
        auto from = std::lower_bound(list->begin(), list->end(), earliest, Before);
        if (from == list->end() || *from != earliest) from = list->begin();
        list->erase(std::remove_if(from, list->end(), dead), list->end());
    }
    // The objects list runs in scene order too. Compacted in place, survivors in
    // order: a frame with a death allocates nothing here.
    auto from = std::lower_bound(objects_.begin(), objects_.end(), first->sceneOrder_,
                                 [](const auto& g, uint64_t order) { return g->sceneOrder_ < order; });
    if (from == objects_.end() || from->get() != first) from = objects_.begin();
    dying_.clear();
    objects_.erase(std::remove_if(from, objects_.end(), [](const auto& g) { return g->destroyed_; }), objects_.end());
}

}  // namespace engine

namespace engine {

std::vector<Component*>* Scene::BucketOf(const Component* c) {
    const TypeInfo* t = c->type_;
    if (!t || t->index < 0) return &untyped_;
    const size_t i = static_cast<size_t>(t->index);
    if (byType_.size() <= i) byType_.resize(i + 1);
    return &byType_[i];
}

void Scene::IndexComponent(Component* c) {
    std::vector<Component*>* list = BucketOf(c);
    // A type that had none here may match queries that were answered without it.
    if (list->empty()) ++typesVersion_;
    InsertInOrder(*list, c);
}

void Scene::UnindexComponent(Component* c) { EraseFrom(*BucketOf(c), c); }

void Scene::IndexObject(GameObject* go) {
    for (const auto& c : go->components_) IndexComponent(c.get());
}

void Scene::UnindexObject(GameObject* go) {
    for (const auto& c : go->components_) UnindexComponent(c.get());
}

const std::vector<Component*>& Scene::Candidates(int query, bool (*probe)(Component*)) const {
    static const std::vector<Component*> none;
    if (queries_.size() <= static_cast<size_t>(query)) queries_.resize(static_cast<size_t>(query) + 1);
    QueryCache& q = queries_[static_cast<size_t>(query)];
    if (q.version != typesVersion_) {
        // Each concrete type answers for all its objects; an empty list cannot be
        // asked, and its type's next object raises the version, so it is asked then.
        q.types.clear();
        for (size_t i = 0; i < byType_.size(); ++i)
            if (!byType_[i].empty() && probe(byType_[i].front())) q.types.push_back(static_cast<int>(i));
        q.version = typesVersion_;
    }
    if (untyped_.empty()) {
        if (q.types.empty()) return none;
        if (q.types.size() == 1) return byType_[static_cast<size_t>(q.types.front())];
    }
    merged_.clear();
    for (int t : q.types) {
        const auto& list = byType_[static_cast<size_t>(t)];
        merged_.insert(merged_.end(), list.begin(), list.end());
    }
    for (Component* c : untyped_)
        if (probe(c)) merged_.push_back(c);
    std::sort(merged_.begin(), merged_.end(), Before);
    return merged_;
}

}  // namespace engine
