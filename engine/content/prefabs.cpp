/*
 * Looks templates up by name in the process-wide library; Names lists them in the map's sorted
 * order, leaving out entries whose reference tests false.
 */
#include "engine/content/prefabs.h"

#include "engine/content/internal/library.h"

namespace engine {

GameObject* Prefabs::Get(std::string_view name) {
    auto& lib = content::TheLibrary();
    auto it = lib.prefabs.find(name);
    return it == lib.prefabs.end() ? nullptr : it->second.Get();
}

std::vector<std::string> Prefabs::Names() {
    std::vector<std::string> out;
    for (const auto& [name, root] : content::TheLibrary().prefabs)
        if (root) out.push_back(name);
    return out;
}

namespace content {
Library& TheLibrary() {
    // Created on the first call, so it is ready whichever static asks first.
    static Library* lib = new Library();
    return *lib;
}
}  // namespace content

}  // namespace engine
