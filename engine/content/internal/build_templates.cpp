// prefabs/ and layouts/: collected by name, and expanded into a fresh tree
// wherever they are placed.
#include "engine/content/internal/build_state.h"

namespace engine::content::build {

void Builder::CollectTemplates() {
    for (const File& f : files_) {
        if (f.folder != "prefabs" && f.folder != "layouts") continue;
        auto [it, fresh] = defs_.try_emplace(f.stem);
        if (!fresh) {
            Err(f.name, "", "a prefab named " + Quote(f.stem) + " is also defined in " + it->second.file->name);
            continue;
        }
        it->second.name = f.stem;
        it->second.file = &f;
        it->second.layout = f.folder == "layouts";
    }
}

// Builds a fresh tree of a template's file under parent: placing a prefab
// builds its own objects again, so every copy is made and checked the same way.
GameObject* Builder::ExpandTemplate(TemplateDef& def, Scene& scene, Transform* parent, const std::string& atFile,
                                    const std::string& atPath) {
    if (def.expanding) {
        std::string chain;
        for (const std::string& n : expanding_) chain += n + " -> ";
        Err(atFile, atPath, "prefab " + Quote(def.name) + " places itself: " + chain + def.name);
        return nullptr;
    }
    if (expanding_.size() >= kMaxTemplateNesting) {
        Err(atFile, atPath,
            "prefabs placed inside each other deeper than " + std::to_string(kMaxTemplateNesting) + " levels; refused");
        return nullptr;
    }
    if (!def.file->doc) return nullptr;  // its own error is already reported
    def.expanding = true;
    expanding_.push_back(def.name);
    TreeContext& ctx = NewContext(*def.file);
    GameObject* root = def.layout ? BuildLayout(def, ctx, scene, parent)
                                  : BuildObject(*def.file->doc, "", ctx, scene, parent, def.name, Keys::Object);
    if (root && !def.layout) ctx.roots = {{root->Name(), root}};
    expanding_.pop_back();
    def.expanding = false;
    return root;
}

}  // namespace engine::content::build
