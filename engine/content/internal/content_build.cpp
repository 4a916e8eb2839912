/*
 * Turns named JSON texts into records, template trees and scene trees, then checks the result. Run
 * keeps a fixed order: parse, collect definitions, build the objects and enter their names, and
 * read field values last, because a reference can name an object from a document handled later.
 * With reuse_ set, templates are built once and their copies filled by ReadTreeFields; otherwise
 * ReadSources fills each built component from its JSON. Problems gather in errors_, while gaveUp_
 * marks a reuse build whose result must be dropped.
 */
#include "engine/content/internal/content_build.h"

#include "engine/content/internal/build_state.h"

#include <algorithm>

namespace engine::content {
namespace build {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

Builder::Builder(ErrorList& errors, Scene& templates, Scene& staged, BuildOutput& out, bool reuseTemplates)
    : errors_(errors), templateScene_(templates), staged_(staged), out_(out), reuse_(reuseTemplates) {}

void Builder::Run(const ContentFiles& files) {
    for (const auto& [name, text] : files.files) {
        if (!EndsWith(name, ".json")) continue;
        // The folder is the part before the first slash, so "scenes/a/b.json" counts as "scenes"
        // and gets the stem "b". A name without a slash is kept only if it is build.json or
        // physics.json.
        size_t slash = name.find('/');
        std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
        if (folder.empty() ? (name != "build.json" && name != "physics.json")
                           : (folder != "records" && folder != "prefabs" && folder != "scenes" && folder != "layouts"))
            continue;
        File& f = files_.emplace_back();
        f.name = name;
        f.folder = folder;
        size_t base = name.rfind('/');
        f.stem = name.substr(base == std::string::npos ? 0 : base + 1);
        f.stem.resize(f.stem.size() - 5);
        f.doc = ParseDocument(name, text, errors_);
    }
    if (const File* f = FindFile("physics.json")) ReadPhysics(*f);
    CollectRecords();
    CollectTemplates();

    // Objects and components first, so every path and name can be resolved when fields are read.
    for (auto& [name, def] : defs_) {
        GameObject* root =
            reuse_ ? BuildTemplate(def) : ExpandTemplate(def, templateScene_, nullptr, def.file->name, "");
        if (!root) continue;
        out_.prefabs[name] = root;
        out_.templateRoots.push_back(root);
        names_.prefabs[name] = root;
        templateNames_[root] = name;
    }
    for (const File& f : files_)
        if (f.folder == "scenes") BuildScene(f);
    if (const File* f = FindFile("build.json")) ReadBuildList(*f);

    // A copy that might differ from a fresh build is not worth the risk.
    if (gaveUp_) return;

    for (const RecordDef& r : recordDefs_)
        ReadFields(errors_, names_, *r.ctx, *r.type, *r.record, *r.file->doc, "", {"type"});
    if (reuse_) {
        // A template's fields are complete before any copy of it takes them.
        for (TreeWork* t : finished_) ReadTreeFields(*t);
        // The prefab names this check looks at are noted while fields are read, so it must come
        // after ReadTreeFields.
        if (CopiesNameThemselves()) gaveUp_ = true;
        if (gaveUp_) return;
    } else {
        for (const BuiltComponent& b : built_) ReadSources(b);
    }

    Validate();
    CheckLayoutsReached();
}

void Builder::ReadSources(const BuiltComponent& b) {
    // Sources apply in order, and an absent key leaves its field alone, so a later source
    // overrides only what it mentions. "type" is reserved only in a definition; elsewhere it is an
    // unknown field unless the component has one.
    for (const FieldSource& s : b.sources) {
        if (s.definition) {
            ReadFields(errors_, names_, *s.ctx, *b.type, *b.component, *s.json, s.path, {"type", "enabled"});
        } else {
            ReadFields(errors_, names_, *s.ctx, *b.type, *b.component, *s.json, s.path, {"enabled"});
        }
    }
}

// "prefab:T" read in a tree that ends up inside a copy of T: the copy would be
// redirected to point at itself, where a fresh build points at the template.
bool Builder::CopiesNameThemselves() const {
    auto contains = [](const TemplateDef& outer, const TemplateDef& inner) {
        std::vector<const TemplateDef*> stack{&outer};
        std::vector<const TemplateDef*> seen;
        while (!stack.empty()) {
            const TemplateDef* d = stack.back();
            stack.pop_back();
            // The walk begins with outer itself, so a template that names itself counts.
            if (d == &inner) return true;
            if (std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
            seen.push_back(d);
            stack.insert(stack.end(), d->placed.begin(), d->placed.end());
        }
        return false;
    };
    for (const auto& [name, def] : defs_) {
        if (!def.ctx) continue;
        for (const std::string& named : def.ctx->prefabsNamed) {
            auto t = defs_.find(named);
            // Example: A places B, and a field in B says "prefab:A". If A was copied, contains(A,
            // B) holds and the reuse build is given up.
            if (t != defs_.end() && t->second.copied && contains(t->second, def)) return true;
        }
    }
    return false;
}

namespace {
// References into the template's tree are pointed at the same place in the copy.
class RemapToCopy final : public ReferenceVisitor {
public:
    explicit RemapToCopy(const CopiedTree& copy) : copy_(copy) {}
    void Reference(const char*, RefBase& r) override {
        if (!r.IsSet()) return;
        auto it = copy_.from->places.find(r.Id());
        // An id that is not in the template's tree, such as that of another prefab, is left as it
        // was copied.
        if (it != copy_.from->places.end() && it->second < copy_.made.size()) r.Assign(copy_.made[it->second]);
    }
    void List(const char*, ListAccess& l) override {
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, "", *this);
    }
    void Struct(const char*, StructAccess& s) override { s.VisitFields(*this); }

private:
    const CopiedTree& copy_;
};
}  // namespace

// Copied values come first, then the remap, then this tree's own JSON. Read any earlier, the JSON
// would be overwritten by the copy or have its references remapped too.
void Builder::ReadTreeFields(TreeWork& tree) {
    for (CopiedTree& copy : tree.copies) {
        for (auto& [src, dst] : copy.components) CopyFields(*dst->Type(), *src, *dst);
        RemapToCopy remap(copy);
        for (auto& [src, dst] : copy.components)
            if (dst->Type()->visitFields) dst->Type()->visitFields(*dst, remap);
    }
    for (size_t i : tree.components) ReadSources(built_[i]);
}

const File* Builder::FindFile(std::string_view name) const {
    for (const File& f : files_)
        if (f.name == name) return &f;
    return nullptr;
}

TreeContext& Builder::NewContext(const File& f) {
    TreeContext& ctx = contexts_.emplace_back();
    // Points into f, so f must stay where it is for as long as the context is used.
    ctx.file = &f.name;
    return ctx;
}

}  // namespace build

void BuildContent(const ContentFiles& files, Scene& templates, Scene& staged, BuildOutput& out, ErrorList& errors) {
    build::Builder b(errors, templates, staged, out);
    b.Run(files);
}

bool BuildContentReusingTemplates(const ContentFiles& files, Scene& templates, Scene& staged, BuildOutput& out) {
    ErrorList errors;
    build::Builder b(errors, templates, staged, out, true);
    b.Run(files);
    // Only whether there were errors matters here; their texts go away with the local list.
    return errors.empty() && !b.GaveUp();
}

}  // namespace engine::content
