#pragma once
// Record: a shared tuning object (stats, prices, spawn tables) loaded once per
// program start from content/records/, named by its file, referenced by any
// number of components and never written back to disk.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

class Record : public Object {
public:
    const std::string& Name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // The registered name of the record's type, for messages.
    const char* TypeName() const override;

private:
    std::string name_;
};

// Registers a record type under its content name, as RegisterComponent does for
// components (content names it in "type", references take it as record:NAME).
template <class T>
const TypeInfo& RegisterRecordType(std::string name) {
    static_assert(std::is_base_of_v<Record, T>, "a record type derives from Record");
    if (const TypeInfo* existing = TypeRegistry::Of<T>()) return *existing;
    TypeInfo info;
    info.name = std::move(name);
    info.kind = TypeKind::Record;
    info.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    }
    info.visitFields = &VisitFieldsErased<T>;
    info.isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    return TypeRegistry::Add(std::move(info));
}

// The process-wide library of loaded records.
class Records {
public:
    // The record of that name if it is a T, else nullptr.
    template <class T>
    static T* Get(std::string_view name) {
        return dynamic_cast<T*>(Find(name));
    }
    static Record* Find(std::string_view name);
    static std::vector<Record*> All();
    // Adds a record made in code (tests, tools); replaces one of the same name.
    static Record* Add(std::unique_ptr<Record> record);
};

}  // namespace engine
