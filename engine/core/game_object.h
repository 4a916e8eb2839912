#pragma once
// GameObject: a named scene object with an active flag, a layer, a transform and
// the components it owns.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const override { return name_; }
    const char* TypeName() const override { return "GameObject"; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Same property names as the scene's API reads.
    const std::string& name() const { return name_; }

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Switched on itself and under parents that are all on.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto* c = new T();
        const TypeInfo* type = TypeRegistry::Of<T>();
        // An unregistered type would silently get no ticks; register it under its C++ name.
        if (!type) type = &TypeRegistry::RegisterComponent<T>(ReadableTypeName(typeid(T)));
        Attach(std::unique_ptr<Component>(c), type);
        return c;
    }
    // Adds a component of a registered type; nullptr if the type cannot be created.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents upward.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool IsDestroyQueued() const { return destroyQueued_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Lifecycle;
    GameObject(Scene* scene, std::string name);
    static uint64_t NextAttachOrder();
    void Attach(std::unique_ptr<Component> c, const TypeInfo* type);

    std::string name_;
    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t sceneOrder_ = 0;  // rises along the scene's object list
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when placed in a live scene
    bool destroyQueued_ = false;
    bool destroyed_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<const GameObject*> stack{this};
    // Depth first in child order, as the hierarchy reads.
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeInHierarchy_) continue;
        go->GetComponents(out);
        const auto& ch = go->transform_->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
