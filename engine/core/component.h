#pragma once
// Component: the base of every scene component, with the lifecycle calls in the
// frame order of the engine (see engine.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Scene;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& Name() const override;
    const char* TypeName() const override;
    const TypeInfo* Type() const { return type_; }

    // Components can be switched off on their own; a switched-off component gets no calls.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the scene.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    bool started() const { return started_; }
    uint64_t creationOrder() const { return creationOrder_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class Lifecycle;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t creationOrder_ = 0;
    uint64_t attachOrder_ = 0;  // orders the components of one object, for the scene's type index
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool destroyed_ = false;
    int routineCount_ = 0;
    // Its entry in the engine's table of who gets ticks, if its type has any.
    uint32_t callSlot_ = UINT32_MAX;
};

namespace type_detail {
void LearnCast(const Component* c, int query, const void* result);
}

// c as a T (of type T or derived from it), or nullptr: what dynamic_cast says,
// asked once per concrete type and then read back from the type's table, since
// lookups by type run over many components every frame.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        const TypeInfo* t = c->Type();
        const int q = QueryId<T>();
        if (t && static_cast<size_t>(q) < t->casts.size()) {
            const int32_t offset = t->casts[static_cast<size_t>(q)];
            if (offset == TypeInfo::kCastNone) return nullptr;
            if (offset != TypeInfo::kCastUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        }
        T* r = dynamic_cast<T*>(c);
        type_detail::LearnCast(c, q, r);
        return r;
    }
}

template <class T>
const TypeInfo& TypeRegistry::RegisterComponent(std::string name) {
    if (const TypeInfo* existing = Of<T>()) return *existing;
    TypeInfo info;
    info.name = std::move(name);
    info.kind = TypeKind::Component;
    info.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = [] { return std::unique_ptr<Object>(new T()); };
        info.createComponent = []() -> Component* { return new T(); };
    }
    info.visitFields = &VisitFieldsErased<T>;
    // A type that does not override a call names the base's member: skip its dispatch.
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    info.hasTriggerEnter = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
    info.hasTriggerStay = !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
    info.hasTriggerExit = !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;
    if constexpr (requires { T::kOnlyChangesDrawing; }) info.onlyChangesDrawing = T::kOnlyChangesDrawing;
    info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    return Add(std::move(info));
}

}  // namespace engine
