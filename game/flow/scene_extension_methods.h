#pragma once
// Scene object utilities: switching, copying under a parent, re-parenting and
// destroying with a logged error instead of a failure when the target is missing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Game::Scripts::Tools {

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

class SceneExtensionMethods {
public:
    static void Activate(GameObject* go) { go->SetActive(true); }
    static void Deactivate(GameObject* go) { go->SetActive(false); }

    template <class T>
    static T* Activate(T* component) {
        component->gameObject()->SetActive(true);
        return component;
    }
    template <class T>
    static T* Deactivate(T* component) {
        component->gameObject()->SetActive(false);
        return component;
    }
    template <class T>
    static T* SetActive(T* component, bool active) {
        component->gameObject()->SetActive(active);
        return component;
    }
    // Switched on itself and under parents that are all on.
    template <class T>
    static bool IsActivate(const T* component) {
        return component->gameObject()->activeInHierarchy();
    }
    template <class T>
    static T* SetParent(T* component, Transform* parent, bool worldPositionStays) {
        component->transform()->SetParent(parent, worldPositionStays);
        return component;
    }

    // A copy under parent (the source's own parent when missing), keeping the
    // source's local placement; an empty name keeps the engine's name for copies.
    static GameObject* Copy(const Ref<GameObject>& source, const Ref<Transform>& parent = nullptr,
                            std::string_view name = {}, bool activate = true);
    template <class T>
    static T* Copy(const Ref<T>& source, const Ref<Transform>& parent = nullptr, std::string_view name = {},
                   bool activate = true) {
        if (!source) {
            engine::Log::Error("Null prefab");
            return nullptr;
        }
        GameObject* copy = Copy(Ref<GameObject>(source->gameObject()), parent, name, activate);
        return copy ? copy->GetComponent<T>() : nullptr;
    }

    static void Destroy(const Ref<GameObject>& go, float delay = 0.0f);
    static void DestroyComponent(const Ref<Component>& component, float delay = 0.0f);
    template <class T>
    static void Destroy(const Ref<GameObject>& go, float delay = 0.0f) {
        if (!go) {
            engine::Log::Error("Can't destroy null obj");
            return;
        }
        DestroyComponent(Ref<Component>(go->GetComponent<T>()), delay);
    }
    // The whole object that carries the component goes.
    template <class T>
    static void DestroyGO(const Ref<T>& component, float delay = 0.0f) {
        if (!component) {
            engine::Log::Error("Can't destroy null component");
            return;
        }
        Destroy(Ref<GameObject>(component->gameObject()), delay);
    }

    // The direct children, first child first.
    static std::vector<GameObject*> GetChilds(GameObject* gameObject);
    static bool IsNullOrEmpty(const char* str) { return str == nullptr || *str == '\0'; }
    static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
};

}  // namespace Game::Scripts::Tools
