#pragma once
// Copying listed fields between two objects of the same type, and redirecting
// references after a subtree was copied.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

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
// Where each object of a copied subtree went. A copy holds a handful of objects,
// each added once, so a flat list beats a hash map: a short one is scanned, a
// long one (a whole scene's copy) sorted once and searched.
class RemapTable {
public:
    void Clear() {
        entries_.clear();
        sorted_ = true;
    }
    void Add(ObjectId from, Object* to) {
        const uint64_t k = Key(from);
        if (!entries_.empty() && entries_.back().key >= k) sorted_ = false;
        entries_.push_back({k, to});
    }
    // Call once everything is added, before the lookups.
    void Seal();
    Object* Find(ObjectId id) const;
    bool empty() const { return entries_.empty(); }

private:
    static uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }
    static constexpr size_t kScanned = 32;
    struct Entry {
        uint64_t key;
        Object* to;
    };
    std::vector<Entry> entries_;
    bool sorted_ = true;
};

// References to anything in the table are pointed at its copy.
void RemapReferences(const TypeInfo& type, Object& obj, const RemapTable& table);

}  // namespace engine
