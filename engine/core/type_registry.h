#pragma once
// Component and record types registered by name, so content can name them and
// copying can build fresh instances and copy their listed fields.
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
    void (*visitFields)(Object&, FieldVisitor&) = nullptr;
    // Which per-frame calls the type overrides; the others are never dispatched.
    bool hasUpdate = false;
    bool hasFixedUpdate = false;
    bool hasLateUpdate = false;
    // Returns whether o is of this type or derived from it.
    std::function<bool(const Object*)> isInstance;
};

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
