#pragma once
// Component and record types registered by name, so content can name them and
// copying can build fresh instances and copy their listed fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/fields.h"

namespace engine {

class Component;
class Object;

enum class TypeKind { Component, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Object>()> create;
    // Set for registered component types: makes one without a cast back from Object
    // (every copy of a template makes several).
    Component* (*createComponent)() = nullptr;
    void (*visitFields)(Object&, FieldVisitor&) = nullptr;
    // Which per-frame calls the type overrides; the others are never dispatched.
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    // Which trigger reports it handles; the physics hands the others to no one.
    bool hasTriggerEnter = false;
    bool hasTriggerStay = false;
    bool hasTriggerExit = false;
    // Its per-frame calls change only what is drawn (a label turning to the
    // camera, a trail, a glow): a world that draws no frames skips them. A type
    // says so with `static constexpr bool kOnlyChangesDrawing = true;`.
    bool onlyChangesDrawing = false;
    // Returns whether o is of this type or derived from it.
    std::function<bool(const Object*)> isInstance;
    // Dense position in the registry, for tables indexed by type.
    int index = -1;
    // For an object of exactly this type: the byte offset to its part of each
    // queried type (by QueryId), or kCastUnknown / kCastNone. Learnt from the
    // first cast of each pair, so lookups by type skip dynamic_cast.
    static constexpr int32_t kCastUnknown = INT32_MIN;
    static constexpr int32_t kCastNone = INT32_MIN + 1;
    mutable std::vector<int32_t> casts;
};

namespace type_detail {
int NextQueryId();
}
// A small dense number per C++ type that lookups ask for.
template <class T>
int QueryId() {
    static const int id = type_detail::NextQueryId();
    return id;
}

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index t);
    template <class T>
    static const TypeInfo* Of() {
        return Find(std::type_index(typeid(T)));
    }
    static const std::vector<const TypeInfo*>& All();
    static const TypeInfo& Add(TypeInfo info);

    template <class T>
    static const TypeInfo& RegisterComponent(std::string name);
};

template <class T>
void VisitFieldsErased(Object& o, FieldVisitor& v) {
    if constexpr (HasFields<T>) {
        VisitFieldsOf(static_cast<T&>(o), v);
    }
}

}  // namespace engine
