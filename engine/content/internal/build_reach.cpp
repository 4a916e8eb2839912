// Layouts that nothing the game runs reaches: a level that would never be played.
#include "engine/content/internal/build_state.h"

#include <algorithm>
#include <set>

namespace engine::content::build {

void Builder::NotePlacement(const std::string& file, const std::string& templateName) {
    placedIn_[file].insert(templateName);
}

void Builder::CheckLayoutsReached() {
    // Only content that runs has scenes to reach from; a broken build says so already.
    if (out_.buildList.empty() || !errors_.empty()) return;
    std::map<std::string, std::set<std::string>> edges = placedIn_;  // file -> templates it places or names
    for (const TreeContext& ctx : contexts_)
        if (ctx.file) edges[*ctx.file].insert(ctx.prefabsNamed.begin(), ctx.prefabsNamed.end());

    // From the scenes build.json lists, and from the records every scene shares.
    std::vector<std::string> stack;
    for (const File& f : files_) {
        const bool listed = f.folder == "scenes" &&
                            std::find(out_.buildList.begin(), out_.buildList.end(), f.stem) != out_.buildList.end();
        if (listed || f.folder == "records") stack.push_back(f.name);
    }
    std::set<std::string> reached(stack.begin(), stack.end());
    while (!stack.empty()) {
        const std::string file = stack.back();
        stack.pop_back();
        auto it = edges.find(file);
        if (it == edges.end()) continue;
        for (const std::string& name : it->second) {
            auto def = defs_.find(name);
            if (def == defs_.end() || !def->second.file) continue;
            if (reached.insert(def->second.file->name).second) stack.push_back(def->second.file->name);
        }
    }
    for (const auto& [name, def] : defs_)
        if (def.layout && def.file && !reached.count(def.file->name))
            Err(def.file->name, "",
                "no scene of build.json places or names layout " + Quote(name) +
                    ", so it is never played; refer to it (e.g. in a level list, \"prefab:" + name +
                    "\") or remove the file");
}

}  // namespace engine::content::build
