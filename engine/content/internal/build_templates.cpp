// prefabs/ and layouts/: collected by name, and expanded into a fresh tree
// wherever they are placed.
#include "engine/content/internal/build_state.h"

#include <algorithm>

#include "engine/core/transform.h"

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

// A template placed under parent.
GameObject* Builder::ExpandTemplate(TemplateDef& def, Scene& scene, Transform* parent, const std::string& atFile,
                                    const std::string& atPath) {
    if (reuse_) return PlaceCopy(def, scene, parent);
    return ExpandFresh(def, scene, parent, atFile, atPath);
}

// The template's own tree in the template scene, built on its first use.
GameObject* Builder::BuildTemplate(TemplateDef& def) {
    if (def.built || def.tried) return def.built;
    def.tried = true;
    // Measured from the template's own root, whatever placement asked for it first.
    const int depth = treeDepth_;
    const size_t deepest = deepest_, longest = longestChain_, chainBase = expanding_.size(), objects = objectCount_;
    TreeWork* outer = tree_;
    TemplateDef* outerTemplate = template_;
    template_ = &def;
    treeDepth_ = 0;
    deepest_ = 0;
    longestChain_ = chainBase;
    tree_ = &trees_.emplace_back();
    GameObject* root = ExpandFresh(def, templateScene_, nullptr, def.file->name, "");
    def.height = deepest_;
    def.nesting = longestChain_ > chainBase ? longestChain_ - chainBase - 1 : 0;
    def.objects = objectCount_ - objects;
    def.built = root;
    finished_.push_back(tree_);
    tree_ = outer;
    template_ = outerTemplate;
    treeDepth_ = depth;
    deepest_ = deepest;
    longestChain_ = longest;
    return root;
}

// A copy of the template's finished tree where a fresh build would go, held to
// the limits that build would meet; past them, or where a copy could differ
// (a layout's track is built by code, not read), the reusing build gives up.
GameObject* Builder::PlaceCopy(TemplateDef& def, Scene& scene, Transform* parent) {
    if (def.expanding || def.layout) {
        gaveUp_ = true;
        return nullptr;
    }
    GameObject* src = BuildTemplate(def);
    if (!src) return nullptr;
    if (expanding_.size() + def.nesting >= kMaxTemplateNesting ||
        static_cast<size_t>(treeDepth_) + def.height >= static_cast<size_t>(kMaxTreeDepth) ||
        objectCount_ + def.objects > kMaxObjects) {
        gaveUp_ = true;
        return nullptr;
    }
    objectCount_ += def.objects;
    def.copied = true;
    if (template_) template_->placed.push_back(&def);
    longestChain_ = std::max(longestChain_, expanding_.size() + 1 + def.nesting);
    deepest_ = std::max(deepest_, static_cast<size_t>(treeDepth_) + def.height);
    CopiedTree& copy = tree_->copies.emplace_back();
    copy.from = &def;
    copy.made.reserve(def.places.size());
    GameObject* made = CopyTree(*src, scene, parent, copy);
    if (def.places.empty()) {
        // First copy: number the template's objects as the copy met them.
        std::vector<const Object*> order;
        NumberTree(*src, order);
        for (size_t i = 0; i < order.size(); ++i) def.places.emplace(order[i]->Id(), i);
    }
    return made;
}

void Builder::NumberTree(const GameObject& src, std::vector<const Object*>& order) {
    order.push_back(&src);
    order.push_back(src.transform());
    for (const auto& c : src.components())
        if (c.get() != src.transform()) order.push_back(c.get());
    for (Transform* child : src.transform()->children()) NumberTree(*child->gameObject(), order);
}

GameObject* Builder::CopyTree(const GameObject& src, Scene& scene, Transform* parent, CopiedTree& copy) {
    GameObject* dst = CopyObjectShell(src, scene, parent);
    const Transform* st = src.transform();
    Transform* dt = dst->transform();
    copy.made.push_back(dst);
    copy.made.push_back(dt);
    for (const auto& c : src.components()) {
        if (c.get() == st) continue;
        Component* made = c->Type() ? dst->AddComponent(*c->Type()) : nullptr;
        copy.made.push_back(made);
        if (!made) {
            gaveUp_ = true;
            continue;
        }
        made->SetEnabled(c->enabled());
        copy.components.emplace_back(c.get(), made);
    }
    for (Transform* child : st->children()) CopyTree(*child->gameObject(), scene, dt, copy);
    return dst;
}

// Builds a fresh tree of a template's file under parent: without reuse, placing
// a prefab builds its own objects again, so every copy is made and checked the same way.
GameObject* Builder::ExpandFresh(TemplateDef& def, Scene& scene, Transform* parent, const std::string& atFile,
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
    longestChain_ = std::max(longestChain_, expanding_.size());
    TreeContext& ctx = NewContext(*def.file);
    if (reuse_) def.ctx = &ctx;
    GameObject* root = def.layout ? BuildLayout(def, ctx, scene, parent)
                                  : BuildObject(*def.file->doc, "", ctx, scene, parent, def.name, Keys::Object);
    if (root && !def.layout) ctx.roots = {{root->Name(), root}};
    expanding_.pop_back();
    def.expanding = false;
    return root;
}

}  // namespace engine::content::build
