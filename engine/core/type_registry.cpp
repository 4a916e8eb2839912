/*
 * One process-wide table of types, searched by name or by std::type_index. Add keeps each TypeInfo
 * in its own heap block and nothing is removed, so returned references stay valid as the table
 * grows.
 */
#include "engine/core/type_registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Store {
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> all;
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};
Store& S() {
    // Built on first use, so types can register during static initialization, whatever the order
    // of the source files.
    static Store s;
    return s;
}
}  // namespace

const TypeInfo& TypeRegistry::Add(TypeInfo info) {
    auto& s = S();
    if (auto it = s.byName.find(info.name); it != s.byName.end()) {
        if (it->second->type == info.type) return *it->second;  // registering twice is harmless
        std::fprintf(stderr, "type name '%s' registered for two different types\n", info.name.c_str());
        std::abort();
    }
    // The index is the entry's position in All(), so it must be taken before the push.
    info.index = static_cast<int>(s.all.size());
    s.owned.push_back(std::make_unique<TypeInfo>(std::move(info)));
    const TypeInfo* p = s.owned.back().get();
    s.all.push_back(p);
    s.byName.emplace(p->name, p);
    s.byType.emplace(p->type, p);
    return *p;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& s = S();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index t) {
    auto& s = S();
    auto it = s.byType.find(t);
    return it == s.byType.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return S().all; }

namespace type_detail {
int NextQueryId() {
    // Ids run from 0 without gaps, so they can index a vector such as the scene's queries_.
    static int next = 0;
    return next++;
}
}  // namespace type_detail

}  // namespace engine
