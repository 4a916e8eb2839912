#pragma once
// Copying listed fields between two objects of the same type, and redirecting
// references after a subtree was copied.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

// dst and src must be of the same registered type.
void CopyFields(const TypeInfo& type, Object& src, Object& dst);

struct ObjectIdHash {
    // Both halves count where size_t is 32 bits (the web build) too.
    size_t operator()(const ObjectId& id) const {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(id.slot) << 32) ^ id.generation);
    }
};
using RemapTable = std::unordered_map<ObjectId, Object*, ObjectIdHash>;

// References to anything in the table are pointed at its copy.
void RemapReferences(const TypeInfo& type, Object& obj, const RemapTable& table);

}  // namespace engine
