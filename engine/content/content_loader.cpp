/*
 * Reads JSON content into memory, builds it into private or engine scenes, and either reports on
 * it or installs it. Check and load both try BuildContentReusingTemplates first and fall back to
 * BuildContent, which fills an error list. Loading swaps the shared Library over only after a
 * build succeeds, so a failed load leaves the earlier content alone. The installed scene entries
 * copy their objects from the staged scene that the Library keeps, so that scene has to live as
 * long as they are used.
 */
#include "engine/content/content_loader.h"

#include <algorithm>
#include <cstdio>

#include "engine/content/internal/content_build.h"
#include "engine/content/internal/json_document.h"
#include "engine/content/internal/library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace fs = std::filesystem;
using content::BuildOutput;
using content::ErrorList;

std::string ContentError::ToString() const {
    std::string out = file.empty() ? std::string("content") : file;
    if (!path.empty()) out += ": " + path;
    out += ": " + message;
    return out;
}

std::string ContentCheckResult::Report() const {
    std::string out;
    for (const ContentError& e : errors) out += e.ToString() + "\n";
    return out;
}

namespace {
constexpr size_t kMaxFiles = 20000;
const char* const kFolders[] = {"records", "prefabs", "scenes", "layouts"};

// Stores the text under rel, or adds one error and leaves out untouched. The size is checked
// before the buffer is allocated; a file of exactly kMaxFileBytes is still accepted.
void ReadOne(const fs::path& p, const std::string& rel, ContentFiles& out, std::vector<ContentError>& errors) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec) {
        errors.push_back({rel, "", "cannot read the file: " + ec.message()});
        return;
    }
    if (size > content::kMaxFileBytes) {
        errors.push_back({rel, "",
                          "file of " + std::to_string(size) + " bytes is larger than the limit of " +
                              std::to_string(content::kMaxFileBytes) + " bytes; refused"});
        return;
    }
    // One read of the known size straight into the text (streams copy it twice,
    // which the browser's build feels).
    std::string text(static_cast<size_t>(size), '\0');
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    size_t got = f ? std::fread(text.data(), 1, text.size(), f) : 0;
    // A failed open gives f null and got 0; the stream's error flag has to be read before fclose.
    bool failed = !f || std::ferror(f) != 0;
    if (f) std::fclose(f);
    if (failed) {
        errors.push_back({rel, "", "cannot read the file"});
        return;
    }
    text.resize(got);  // a file that shrank since its size was taken
    out.files[rel] = std::move(text);
}
}  // namespace

ContentFiles ContentFiles::Read(const fs::path& dir, std::vector<ContentError>& errors) {
    ContentFiles out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.push_back({dir.string(), "", "the content folder does not exist"});
        return out;
    }
    for (const char* top : {"build.json", "physics.json"})
        if (fs::is_regular_file(dir / top, ec)) ReadOne(dir / top, top, out, errors);
    for (const char* folder : kFolders) {
        fs::path sub = dir / folder;
        if (!fs::is_directory(sub, ec)) continue;
        fs::recursive_directory_iterator it(sub, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // The count covers files already stored, the top-level ones included. Hitting the cap
            // ends the whole read, not just this folder.
            if (out.files.size() >= kMaxFiles) {
                errors.push_back({folder, "", "more than " + std::to_string(kMaxFiles) + " files; refused"});
                return out;
            }
            // generic_string gives forward slashes on every platform: props/Gate.json below the
            // prefabs folder becomes "prefabs/props/Gate.json".
            std::string rel = std::string(folder) + "/" + it->path().lexically_relative(sub).generic_string();
            ReadOne(it->path(), rel, out, errors);
        }
        if (ec) errors.push_back({folder, "", "cannot list the folder: " + ec.message()});
    }
    return out;
}

namespace {
// What a program may ask of the scenes it starts from, kept past the build.
void NoteScenes(const BuildOutput& out, ContentCheckResult& result) {
    result.scenes = out.buildList;
    for (const content::StagedScene& s : out.scenes) {
        std::set<std::string>& types = result.sceneComponents[s.name];
        std::vector<GameObject*> stack(s.roots.begin(), s.roots.end());
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            if (!go) continue;
            for (const auto& c : go->components())
                if (const TypeInfo* t = c->Type()) types.insert(t->name);
            for (Transform* child : go->transform()->children()) stack.push_back(child->gameObject());
        }
    }
}
}  // namespace

ContentCheckResult CheckContentFiles(const ContentFiles& files) {
    {
        Scene templates("Checked templates", -1, false);
        Scene staged("Checked scenes", -1, false);
        BuildOutput out;
        if (content::BuildContentReusingTemplates(files, templates, staged, out)) {
            ContentCheckResult result;
            NoteScenes(out, result);
            return result;
        }
    }
    // Something is wrong (or the quick build could not vouch for it): the full
    // build finds and words every problem.
    ErrorList errors;
    // Private scenes: checking installs nothing and needs no engine.
    Scene templates("Checked templates", -1, false);
    Scene staged("Checked scenes", -1, false);
    BuildOutput out;
    content::BuildContent(files, templates, staged, out, errors);
    ContentCheckResult result;
    result.errors = errors.Take();
    NoteScenes(out, result);
    return result;
}

ContentCheckResult CheckContent(const fs::path& dir) {
    ContentCheckResult result;
    ContentFiles files = ContentFiles::Read(dir, result.errors);
    if (!result.ok()) return result;
    return CheckContentFiles(files);
}

namespace {
// Makes the entry that fills a live scene with copies of the staged roots. The lambda holds Refs
// rather than raw pointers because the staged scene can be replaced or unloaded before the entry
// runs; a lost root is logged and skipped, and the rest are still copied.
SceneEntry StagedEntry(const content::StagedScene& staged) {
    std::vector<Ref<GameObject>> roots(staged.roots.begin(), staged.roots.end());
    std::string name = staged.name;
    return {name, [roots, name](Scene& scene) {
                std::vector<GameObject*> live;
                for (const Ref<GameObject>& r : roots) {
                    if (!r) {
                        Log::Error("Scene " + name + " was unloaded from the content library; its objects are missing");
                        continue;
                    }
                    live.push_back(r.Get());
                }
                content::CopyForest(live, scene);
            }};
}
}  // namespace

ContentCheckResult LoadContentFiles(const ContentFiles& files) {
    ContentCheckResult result;
    Engine* engine = Engine::Current();
    if (!engine) {
        result.errors.push_back({"", "", "loading content needs an engine; create it first"});
        return result;
    }
    Scene& templates = engine->templates();
    // Roots that were there before, including the previous load's templates; dropNew destroys
    // whatever root is not in this list.
    std::vector<GameObject*> before = templates.GetRootGameObjects();
    auto dropNew = [&] {
        for (GameObject* root : templates.GetRootGameObjects())
            if (std::find(before.begin(), before.end(), root) == before.end()) engine->DestroyImmediate(root);
    };
    auto staged = std::make_unique<Scene>("Staged scenes", -1, false);
    BuildOutput out;
    if (!content::BuildContentReusingTemplates(files, templates, *staged, out)) {
        // The full build finds and words every problem, or builds what the quick one could not vouch for.
        dropNew();
        // The quick build may have left objects in the staged scene and pointers to them in out,
        // so both start afresh.
        staged = std::make_unique<Scene>("Staged scenes", -1, false);
        out = BuildOutput();
        ErrorList errors;
        content::BuildContent(files, templates, *staged, out, errors);
        if (!errors.empty()) {
            // The list read is reported with the errors, as the check reports it, so
            // nothing after this says build.json lists no scenes. Nothing of a failed
            // load stays behind.
            NoteScenes(out, result);
            dropNew();
            result.errors = errors.Take();
            return result;
        }
    }

    content::Library& lib = content::TheLibrary();
    // From here on nothing returns with an error. The old templates go only now, which lets a
    // failed build keep them.
    for (auto& [name, root] : lib.prefabs)
        if (GameObject* g = root.Get()) engine->DestroyImmediate(g);
    lib.prefabs.clear();
    for (const auto& [name, root] : out.prefabs) lib.prefabs.emplace(name, Ref<GameObject>(root));
    // recordByName holds raw pointers to the records, so it is emptied before the old records are
    // released and refilled from the new ones.
    lib.recordByName.clear();
    lib.records = std::move(out.records);
    for (const auto& r : lib.records) lib.recordByName.emplace(r->Name(), r.get());
    lib.layers = out.layers;

    // The position in buildList is the scene index: ["Loading", "Game"] installs Loading as 0 and
    // Game as 1. A listed name with no staged scene installs nothing.
    for (size_t i = 0; i < out.buildList.size(); ++i)
        for (const content::StagedScene& s : out.scenes)
            if (s.name == out.buildList[i]) {
                engine->SetScene(static_cast<int>(i), StagedEntry(s));
                break;
            }
    NoteScenes(out, result);
    // Without this the staged scene would die on return and the Refs in the entries just installed
    // would be empty.
    lib.stagedScenes = std::move(staged);
    if (lib.physicsHandler) lib.physicsHandler(lib.layers);
    return result;
}

ContentCheckResult LoadContent(const fs::path& dir) {
    ContentCheckResult result;
    ContentFiles files = ContentFiles::Read(dir, result.errors);
    if (!result.ok()) return result;
    return LoadContentFiles(files);
}

void UnloadContent() {
    content::Library& lib = content::TheLibrary();
    Engine* engine = Engine::Current();
    // Can run without an engine: then the templates are not destroyed here, only forgotten.
    for (auto& [name, root] : lib.prefabs)
        if (GameObject* g = root.Get(); g && engine) engine->DestroyImmediate(g);
    lib.prefabs.clear();
    lib.recordByName.clear();
    lib.records.clear();
    // Scene entries already given to the engine keep Refs to these objects, and log an error for
    // each lost root if they run later.
    lib.stagedScenes.reset();
    lib.layers = LayerTable();
}

}  // namespace engine
