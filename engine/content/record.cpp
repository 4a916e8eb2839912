/*
 * Finds, lists and adds records in the process-wide library, where a vector owns them and a map
 * finds them by name. Both containers must change together, and callers only ever get raw
 * pointers.
 */
#include "engine/content/record.h"

#include <algorithm>

#include "engine/content/internal/library.h"

namespace engine {

const char* Record::TypeName() const {
    if (const TypeInfo* t = TypeRegistry::Find(std::type_index(typeid(*this)))) return t->name.c_str();
    return ReadableTypeName(typeid(*this));
}

Record* Records::Find(std::string_view name) {
    auto& lib = content::TheLibrary();
    auto it = lib.recordByName.find(name);
    return it == lib.recordByName.end() ? nullptr : it->second;
}

std::vector<Record*> Records::All() {
    std::vector<Record*> out;
    for (const auto& r : content::TheLibrary().records) out.push_back(r.get());
    return out;
}

Record* Records::Add(std::unique_ptr<Record> record) {
    if (!record) return nullptr;
    auto& lib = content::TheLibrary();
    // The old entry must go first, because emplace leaves an existing key alone and the map would
    // keep pointing at the record destroyed here.
    if (auto it = lib.recordByName.find(record->Name()); it != lib.recordByName.end()) {
        Record* old = it->second;
        lib.recordByName.erase(it);
        lib.records.erase(std::remove_if(lib.records.begin(), lib.records.end(),
                                         [&](const auto& r) { return r.get() == old; }),
                          lib.records.end());
    }
    // Taken before the move, which leaves record null.
    Record* raw = record.get();
    lib.records.push_back(std::move(record));
    lib.recordByName.emplace(raw->Name(), raw);
    return raw;
}

}  // namespace engine
