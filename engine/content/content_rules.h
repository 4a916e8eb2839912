#pragma once
// Content rules: what a type's fields must hold beyond their C++ type, declared
// next to the type's registration and enforced by the content checks:
//
//   ContentRules::For("EnemySpawner").PerLevel("_levels").TargetHas("_enemy", "Enemy");
//   ContentRules::For("MeshRenderer").NameFrom("materials", "MaterialCatalog", "materials.name");
//
// Fields of nested structs are named by their path from the registered type
// ("upgradeLevels.UpgradeCost"); list indices are left out. A rule on a list
// applies to every element (Range, Required, TargetHas, NameFrom) or to the list itself
// (PerLevel). The content checks report a rule that names no field of its type,
// or a field of the wrong kind, so a misspelt rule cannot switch a check off.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"

namespace engine {

// Every per-level list holds one entry per layout index. The number of layouts
// is the length of the list a rule marks with SetsLevelCount; content without
// such a list has this many.
inline constexpr size_t kLevelCount = 10;

struct FieldRule {
    bool hasRange = false;
    double min = 0;
    double max = 0;
    size_t minEntries = 0;  // a list with at least this many entries
    bool perLevel = false;  // a list with at least one entry per level
    bool setsLevelCount = false;
    bool required = false;
    struct Needs {
        std::string component;
        bool inChildren = false;
    };
    std::vector<Needs> targetNeeds;
    // A text (or every text of a list) that must be a name some record lists:
    // a record of type `recordType` holds it at `recordField` ("materials.name").
    // An empty text names nothing and passes.
    struct NamedIn {
        std::string recordType;
        std::string recordField;
    };
    std::vector<NamedIn> namedIn;
};

class TypeRules {
public:
    // Numbers read from content must lie in [min, max].
    TypeRules& Range(std::string field, double min, double max);
    // A list with one entry per level, or with at least `entries` entries.
    TypeRules& PerLevel(std::string field);
    TypeRules& PerLevel(std::string field, size_t entries);
    // The list whose length is the number of levels every per-level list must reach.
    TypeRules& SetsLevelCount(std::string field);
    // A reference (or every reference of a list) must be set.
    TypeRules& Required(std::string field);
    // The object a reference names (a component's object for a component
    // reference) must carry a component of that registered type, on itself or,
    // with inChildren, anywhere below it.
    TypeRules& TargetHas(std::string field, std::string componentType, bool inChildren = false);
    // A text must be one of the names that records of recordType list at
    // recordField: NameFrom("materials", "MaterialCatalog", "materials.name").
    TypeRules& NameFrom(std::string field, std::string recordType, std::string recordField);

    const FieldRule* Find(std::string_view fieldPath) const;
    const std::map<std::string, FieldRule, std::less<>>& fields() const { return fields_; }
    // Whether a rule names this field or a field nested in it.
    bool Covers(std::string_view fieldPath) const;
    bool empty() const { return fields_.empty(); }
    // Whether any rule asks for more than a range, which is checked as the value
    // is read: the others look at the finished objects.
    bool ChecksFinishedObjects() const;

private:
    std::map<std::string, FieldRule, std::less<>> fields_;
};

class ContentRules {
public:
    static TypeRules& For(std::string_view typeName);
    template <class T>
    static TypeRules& For() {
        const TypeInfo* t = TypeRegistry::Of<T>();
        return For(t ? std::string_view(t->name) : std::string_view(ReadableTypeName(typeid(T))));
    }
    // nullptr when the type has no rules.
    static const TypeRules* Of(std::string_view typeName);
    static std::vector<std::string> TypeNames();
    static void Clear();
};

}  // namespace engine
