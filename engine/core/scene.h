#pragma once
// Scene: owns its scene objects. The engine keeps the active scene, a scene of
// objects kept across loads, and template trees outside any running scene.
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

    // First active component of type T in this scene, in creation order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) {
                if (!includeInactive && !t->enabled()) continue;
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy())) continue;
            go->GetComponents(out);
        }
        return out;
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

    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool hasDestroyed_ = false;
};

}  // namespace engine
