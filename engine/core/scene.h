#pragma once
// Scene: owns its scene objects. The engine keeps the active scene, a scene of
// objects kept across loads, and template trees outside any running scene.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // Objects of a live scene get lifecycle calls; template trees do not.
    bool IsLive() const { return live_; }

    // Creates an object under parent (nullptr: a root object of this scene).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // First active component of type T in this scene, in creation order: the
    // first T of the first active object that has one (an object whose first T
    // is switched off is passed over).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const std::vector<Component*>& candidates = Candidates(QueryId<T>(), &ProbeCast<T>);
        const GameObject* last = nullptr;
        for (Component* c : candidates) {
            if (c->destroyed_) continue;
            GameObject* go = c->owner_;
            if (go == last) continue;  // only an object's first T counts
            last = go;
            if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (!includeInactive && !c->enabled()) continue;
            return ComponentCast<T>(c);
        }
        return nullptr;
    }
    // Every T in this scene (on active objects unless includeInactive), objects
    // in creation order and each object's components in order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into out (emptied first), for a caller that asks every frame and keeps its room.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (Component* c : Candidates(QueryId<T>(), &ProbeCast<T>)) {
            const GameObject* go = c->owner_;
            if (c->destroyed_ || go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) continue;
            out.push_back(ComponentCast<T>(c));
        }
    }
    // An object by path of names from a root ("Player/BottomMover").
    GameObject* Find(std::string_view path) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Lifecycle;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void RemoveDestroyed();
    // An object of this scene was marked destroyed: RemoveDestroyed frees it.
    void NoteDestroyed(GameObject* go) {
        hasDestroyed_ = true;
        dying_.push_back(go);
    }

    // The type index: the components of each concrete type, in the order the
    // objects list and their component lists give, so a lookup by type visits
    // only the components that can match instead of every object.
    void IndexComponent(Component* c);
    void UnindexComponent(Component* c);
    void IndexObject(GameObject* go);
    void UnindexObject(GameObject* go);
    template <class T>
    static bool ProbeCast(Component* c) {
        return ComponentCast<T>(c) != nullptr;
    }
    // The components of every concrete type that is a T (probe tells, given one
    // of them), in scene order; valid until the scene changes.
    const std::vector<Component*>& Candidates(int query, bool (*probe)(Component*)) const;
    std::vector<Component*>* BucketOf(const Component* c);
    static bool Before(const Component* a, const Component* b);
    static void InsertInOrder(std::vector<Component*>& list, Component* c);
    static void EraseFrom(std::vector<Component*>& list, Component* c);

    struct QueryCache {
        uint64_t version = 0;    // the scene's types version it was made for; 0: never
        std::vector<int> types;  // registry indices of the concrete types that match
    };

    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool hasDestroyed_ = false;
    // The destroyed objects still listed, so freeing them visits only them and
    // the lists' tails from the first of them on.
    std::vector<GameObject*> dying_;
    std::vector<std::pair<std::vector<Component*>*, Component*>> dyingBuckets_;  // scratch
    std::vector<std::vector<Component*>> byType_;                                // by TypeInfo::index
    std::vector<Component*> untyped_;          // components without a registered type (none in practice)
    uint64_t typesVersion_ = 1;                // rises when a concrete type first appears here
    mutable std::vector<QueryCache> queries_;  // by QueryId
    mutable std::vector<Component*> merged_;   // scratch for queries spanning several types
};

}  // namespace engine
