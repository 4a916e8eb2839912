#include "engine/content/internal/content_build.h"

#include "engine/content/internal/build_state.h"

namespace engine::content {
namespace build {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

Builder::Builder(ErrorList& errors, Scene& templates, Scene& staged, BuildOutput& out)
    : errors_(errors), templateScene_(templates), staged_(staged), out_(out) {}

void Builder::Run(const ContentFiles& files) {
    for (const auto& [name, text] : files.files) {
        if (!EndsWith(name, ".json")) continue;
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
        GameObject* root = ExpandTemplate(def, templateScene_, nullptr, def.file->name, "");
        if (!root) continue;
        out_.prefabs[name] = root;
        out_.templateRoots.push_back(root);
        names_.prefabs[name] = root;
        templateNames_[root] = name;
    }
    for (const File& f : files_)
        if (f.folder == "scenes") BuildScene(f);
    if (const File* f = FindFile("build.json")) ReadBuildList(*f);

    for (const RecordDef& r : recordDefs_)
        ReadFields(errors_, names_, *r.ctx, *r.type, *r.record, *r.file->doc, "", {"type"});
    for (const BuiltComponent& b : built_)
        for (const FieldSource& s : b.sources) {
            if (s.definition) {
                ReadFields(errors_, names_, *s.ctx, *b.type, *b.component, *s.json, s.path, {"type", "enabled"});
            } else {
                ReadFields(errors_, names_, *s.ctx, *b.type, *b.component, *s.json, s.path, {"enabled"});
            }
        }

    Validate();
}

const File* Builder::FindFile(std::string_view name) const {
    for (const File& f : files_)
        if (f.name == name) return &f;
    return nullptr;
}

TreeContext& Builder::NewContext(const File& f) {
    TreeContext& ctx = contexts_.emplace_back();
    ctx.file = &f.name;
    return ctx;
}

}  // namespace build

void BuildContent(const ContentFiles& files, Scene& templates, Scene& staged, BuildOutput& out, ErrorList& errors) {
    build::Builder b(errors, templates, staged, out);
    b.Run(files);
}

}  // namespace engine::content
