// scenes/*.json into the staging scene, and build.json's list of scenes.
#include "engine/content/internal/build_state.h"

namespace engine::content::build {

// The scene is staged before its document is looked at. A file that is unreadable or has the wrong
// shape thus still counts as a scene for ReadBuildList, which would otherwise also report it as
// missing; so the scenes must be built before the list is read.
void Builder::BuildScene(const File& f) {
    StagedScene& staged = out_.scenes.emplace_back();
    staged.name = f.stem;
    if (!f.doc) return;
    const Json& doc = *f.doc;
    if (!doc.is_object())
        return Err(f.name, "", std::string("expected an object {\"objects\": [...]}, got ") + KindOf(doc));
    for (const auto& [key, v] : doc.items())
        if (key != "objects") Err(f.name, ChildPath("", key), "unknown key " + Quote(key) + " (a scene has objects)");
    auto it = doc.find("objects");
    // A scene without objects is accepted as empty.
    if (it == doc.end()) return;
    if (!it->is_array()) return Err(f.name, "objects", std::string("expected a list of objects, got ") + KindOf(*it));
    TreeContext& ctx = NewContext(f);
    // PlaceCopy stores its copies in tree_, so it must be set before the first object is built.
    // One tree serves all roots of the scene, and the deque keeps its address valid while
    // templates add theirs.
    if (reuse_) tree_ = &trees_.emplace_back();
    for (size_t i = 0; i < it->size(); ++i) {
        GameObject* go =
            BuildObject((*it)[i], IndexPath("objects", i), ctx, staged_, nullptr, "GameObject", Keys::Object);
        if (!go) continue;
        staged.roots.push_back(go);
        ctx.roots.emplace_back(go->Name(), go);
    }
    if (reuse_) {
        // Templates first used by this scene were finished while it was being built, so they come
        // before it in finished_.
        finished_.push_back(tree_);
        tree_ = nullptr;
    }
}

void Builder::ReadBuildList(const File& f) {
    if (!f.doc) return;
    const Json& doc = *f.doc;
    if (!doc.is_object())
        return Err(f.name, "", std::string("expected an object {\"scenes\": [...]}, got ") + KindOf(doc));
    for (const auto& [key, v] : doc.items())
        if (key != "scenes") Err(f.name, ChildPath("", key), "unknown key " + Quote(key) + " (build.json has scenes)");
    auto it = doc.find("scenes");
    if (it == doc.end()) return Err(f.name, "", "build.json lists the scenes by build index: {\"scenes\": [...]}");
    if (!it->is_array())
        return Err(f.name, "scenes", std::string("expected a list of scene names, got ") + KindOf(*it));
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& n = (*it)[i];
        std::string p = IndexPath("scenes", i);
        if (!n.is_string()) {
            Err(f.name, p, std::string("expected a scene name, got ") + KindOf(n));
            continue;
        }
        const std::string& name = n.get_ref<const std::string&>();
        bool found = false;
        for (const StagedScene& s : out_.scenes) found = found || s.name == name;
        // An unknown name is reported but still added, so the names after it do not move up.
        if (!found) Err(f.name, p, "no scene file scenes/" + name + ".json");
        out_.buildList.push_back(name);
    }
}

}  // namespace engine::content::build
