#include "engine/content/internal/content_build.h"

#include <cmath>
#include <deque>
#include <optional>
#include <unordered_map>

#include "engine/content/internal/field_reader.h"
#include "engine/content/internal/json_document.h"
#include "engine/content/internal/library.h"
#include "engine/core/engine.h"
#include "engine/core/field_copy.h"
#include "engine/core/transform.h"

namespace engine::content {
namespace {

// Which keys an object may carry: a plain object, a placed prefab, or a piece of a layout.
enum class Keys { Object, Placement, Piece };

const std::vector<std::string_view>& AllowedKeys(Keys k) {
    static const std::vector<std::string_view> object{"name", "active", "layer", "transform", "components", "children"};
    static const std::vector<std::string_view> placement{"prefab",    "name",       "active",   "layer",
                                                         "transform", "components", "children", "overrides"};
    static const std::vector<std::string_view> piece{"prefab",    "name",     "active", "layer",    "components", "children",
                                                     "overrides", "distance", "offset", "rotation", "scale"};
    return k == Keys::Object ? object : k == Keys::Placement ? placement : piece;
}

std::string KeyList(const std::vector<std::string_view>& keys) {
    std::string out;
    for (std::string_view k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

struct File {
    std::string name;    // "prefabs/Gate.json"
    std::string stem;    // "Gate"
    std::string folder;  // "prefabs", or "" for build.json and physics.json
    std::optional<Json> doc;
};

// One JSON object that sets fields of a component, and where its paths resolve.
struct FieldSource {
    const Json* json;
    const TreeContext* ctx;
    std::string path;
    bool definition;  // {"type": ..., "enabled": ..., fields} rather than an override of fields
};

struct BuiltComponent {
    Component* component;
    const TypeInfo* type;
    std::vector<FieldSource> sources;
};

struct TemplateDef {
    std::string name;
    const File* file = nullptr;
    bool layout = false;
    bool expanding = false;
};

struct RecordDef {
    const File* file;
    Record* record;
    const TypeInfo* type;
    const TreeContext* ctx;
};

struct DepthGuard {
    explicit DepthGuard(int& d) : d_(d) { ++d_; }
    ~DepthGuard() { --d_; }
    int& d_;
};

bool HasComponent(GameObject* go, const TypeInfo& t, bool inChildren) {
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& c : g->components())
            if (t.isInstance && t.isInstance(c.get())) return true;
        if (!inChildren) return false;
        for (Transform* child : g->transform()->children()) stack.push_back(child->gameObject());
    }
    return false;
}

// The per-field checks that need the finished objects: set references, list
// lengths, what a referenced template carries.
class Validator final : public ReferenceVisitor {
public:
    struct Env {
        ErrorList& errors;
        const TypeRules& rules;
        const std::unordered_map<const GameObject*, std::string>& templateNames;
    };

    // Top level: each field is reported where content last set it, else at the component.
    Validator(Env& env, const std::vector<FieldSource>* sources) : env_(env), sources_(sources) {}
    Validator(Env& env, const std::string* file, std::string path, std::string fieldPath, bool element)
        : env_(env), file_(file), path_(std::move(path)), fieldPath_(std::move(fieldPath)), element_(element) {}

    void Reference(const char* name, RefBase& r) override {
        std::string fp = FieldPathOf(name);
        const FieldRule* rule = env_.rules.Find(fp);
        if (!rule) return;
        Location at = Locate(name);
        // A value that could not be read is reported once, not again as missing.
        if (env_.errors.HasAt(*at.file, at.path)) return;
        if (rule->required && !r.IsSet()) {
            env_.errors.Add(*at.file, at.path, "must be set: a reference to " + TargetTypeName(r));
            return;
        }
        Object* target = r.GetObject();
        GameObject* go = dynamic_cast<GameObject*>(target);
        if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
        if (!go) return;
        for (const FieldRule::Needs& need : rule->targetNeeds) {
            const TypeInfo* t = TypeRegistry::Find(need.component);
            if (!t || t->kind != TypeKind::Component) {
                env_.errors.Add(*at.file, at.path,
                                "the rule for this field names an unknown component type " + Quote(need.component));
                continue;
            }
            if (!HasComponent(go, *t, need.inChildren))
                env_.errors.Add(
                    *at.file, at.path,
                    Describe(go) + " has no " + need.component + " component" + (need.inChildren ? " on it or below it" : ""));
        }
    }

    void List(const char* name, ListAccess& l) override {
        std::string fp = FieldPathOf(name);
        if (!env_.rules.Covers(fp)) return;
        Location at = Locate(name);
        if (env_.errors.HasAt(*at.file, at.path)) return;
        const FieldRule* rule = env_.rules.Find(fp);
        if (rule && rule->minEntries > 0 && l.Size() < rule->minEntries)
            env_.errors.Add(*at.file, at.path,
                            "a per-level list needs at least " + std::to_string(rule->minEntries) + " entries, has " +
                                std::to_string(l.Size()));
        for (size_t i = 0; i < l.Size(); ++i) {
            Validator element(env_, at.file, IndexPath(at.path, i), fp, true);
            l.VisitElement(i, "", element);
        }
    }

    void Struct(const char* name, StructAccess& s) override {
        std::string fp = FieldPathOf(name);
        if (!env_.rules.Covers(fp)) return;
        Location at = Locate(name);
        Validator inner(env_, at.file, at.path, fp, false);
        s.VisitFields(inner);
    }

private:
    struct Location {
        const std::string* file;
        std::string path;
    };

    std::string FieldPathOf(const char* name) const {
        if (element_) return fieldPath_;
        return fieldPath_.empty() ? std::string(name) : fieldPath_ + "." + name;
    }

    Location Locate(const char* name) const {
        if (element_) return {file_, path_};
        if (!sources_) return {file_, ChildPath(path_, name)};
        const FieldSource* src = &sources_->front();
        for (const FieldSource& s : *sources_)
            if (s.json->contains(name)) src = &s;
        return {src->ctx->file, ChildPath(src->path, name)};
    }

    std::string Describe(GameObject* go) const {
        std::string path;
        Transform* t = go->transform();
        while (t->parent()) {
            path = "/" + t->gameObject()->Name() + path;
            t = t->parent();
        }
        GameObject* root = t->gameObject();
        auto it = env_.templateNames.find(root);
        if (it != env_.templateNames.end()) {
            if (path.empty()) return "prefab " + Quote(it->second);
            return Quote(path.substr(1)) + " of prefab " + Quote(it->second);
        }
        return "object " + Quote("/" + root->Name() + path);
    }

    Env& env_;
    const std::vector<FieldSource>* sources_ = nullptr;
    const std::string* file_ = nullptr;
    std::string path_;
    std::string fieldPath_;
    bool element_ = false;
};

// What kind of value each field path of a type holds, read off a fresh instance,
// so rules can be checked against the fields they name.
class FieldKinds final : public FieldVisitor {
public:
    enum : unsigned { kNumber = 1, kList = 2, kRef = 4, kOther = 8 };
    using Map = std::map<std::string, unsigned, std::less<>>;

    FieldKinds(Map& kinds, std::string prefix, bool element, int depth)
        : kinds_(kinds), prefix_(std::move(prefix)), element_(element), depth_(depth) {}

    void Bool(const char* n, bool&) override { Mark(n, kOther); }
    void Int(const char* n, int32_t&) override { Mark(n, kNumber); }
    void Float(const char* n, float&) override { Mark(n, kNumber); }
    void String(const char* n, std::string&) override { Mark(n, kOther); }
    void Vector2(const char* n, Vec2&) override { Mark(n, kOther); }
    void Vector3(const char* n, Vec3&) override { Mark(n, kOther); }
    void Vector4(const char* n, Vec4&) override { Mark(n, kOther); }
    void Rotation(const char* n, Quat&) override { Mark(n, kOther); }
    void ColorValue(const char* n, Color&) override { Mark(n, kOther); }
    void CurveValue(const char* n, Curve&) override { Mark(n, kOther); }
    void Enum(const char* n, EnumAccess&) override { Mark(n, kOther); }
    void Reference(const char* n, RefBase&) override { Mark(n, kRef); }
    void List(const char* n, ListAccess& l) override {
        std::string p = Mark(n, kList);
        if (depth_ >= 16) return;  // a struct holding a list of itself
        if (l.Size() == 0) l.Resize(1);
        FieldKinds element(kinds_, p, true, depth_ + 1);
        l.VisitElement(0, "", element);
    }
    void Struct(const char* n, StructAccess& s) override {
        std::string p = Mark(n, kOther);
        if (depth_ >= 16) return;
        FieldKinds inner(kinds_, p, false, depth_ + 1);
        s.VisitFields(inner);
    }

private:
    std::string Mark(const char* name, unsigned kind) {
        std::string p = element_ ? prefix_ : prefix_.empty() ? std::string(name) : prefix_ + "." + name;
        kinds_[p] |= kind;
        return p;
    }
    Map& kinds_;
    std::string prefix_;
    bool element_;
    int depth_;
};

class Builder {
public:
    Builder(ErrorList& errors, Scene& templates, Scene& staged, BuildOutput& out)
        : errors_(errors), templateScene_(templates), staged_(staged), out_(out) {}

    void Run(const ContentFiles& files) {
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

private:
    void Err(const std::string& file, const std::string& path, const std::string& msg) { errors_.Add(file, path, msg); }

    const File* FindFile(std::string_view name) const {
        for (const File& f : files_)
            if (f.name == name) return &f;
        return nullptr;
    }

    TreeContext& NewContext(const File& f) {
        TreeContext& ctx = contexts_.emplace_back();
        ctx.file = &f.name;
        return ctx;
    }

    // ------------------------------------------------------------ physics.json

    void ReadPhysics(const File& f) {
        if (!f.doc) return;
        const Json& doc = *f.doc;
        if (!doc.is_object())
            return Err(f.name, "", std::string("expected an object {\"layers\": ..., \"collisions\": ...}, got ") + KindOf(doc));
        LayerTable& layers = out_.layers;
        for (const auto& [key, v] : doc.items())
            if (key != "layers" && key != "collisions")
                Err(f.name, ChildPath("", key), "unknown key " + Quote(key) + " (physics.json has layers, collisions)");
        if (auto it = doc.find("layers"); it != doc.end()) {
            if (!it->is_object()) {
                Err(f.name, "layers", std::string("expected an object of layer names to numbers, got ") + KindOf(*it));
            } else {
                for (int i = 0; i < LayerTable::kCount; ++i) layers.SetName(i, "");
                for (const auto& [name, v] : it->items()) {
                    std::string p = ChildPath("layers", name);
                    if (name.empty()) {
                        Err(f.name, p, "a layer needs a name");
                        continue;
                    }
                    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= LayerTable::kCount) {
                        Err(f.name, p, "expected a layer number from 0 to 31");
                        continue;
                    }
                    int n = static_cast<int>(v.get<int64_t>());
                    if (!layers.LayerToName(n).empty()) {
                        Err(f.name, p, "layer " + std::to_string(n) + " is already named " + Quote(layers.LayerToName(n)));
                        continue;
                    }
                    layers.SetName(n, name);
                }
                if (layers.LayerToName(0).empty() && layers.NameToLayer("Default") < 0) layers.SetName(0, "Default");
            }
        }
        if (auto it = doc.find("collisions"); it != doc.end()) {
            // Listed pairs report contacts; every other pair does not.
            layers.SetNoneCollide();
            if (!it->is_array())
                return Err(f.name, "collisions", std::string("expected a list of layer pairs, got ") + KindOf(*it));
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& pair = (*it)[i];
                std::string p = IndexPath("collisions", i);
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    Err(f.name, p, "expected a pair of layer names [\"A\", \"B\"]");
                    continue;
                }
                int a = layers.NameToLayer(pair[0].get_ref<const std::string&>());
                int b = layers.NameToLayer(pair[1].get_ref<const std::string&>());
                if (a < 0) Err(f.name, IndexPath(p, 0), "unknown layer " + Quote(pair[0].get_ref<const std::string&>()));
                if (b < 0) Err(f.name, IndexPath(p, 1), "unknown layer " + Quote(pair[1].get_ref<const std::string&>()));
                if (a >= 0 && b >= 0) layers.SetCollides(a, b, true);
            }
        }
    }

    // ------------------------------------------------------------ records

    void CollectRecords() {
        std::map<std::string, const File*, std::less<>> seen;
        for (const File& f : files_) {
            if (f.folder != "records" || !f.doc) continue;
            const Json& doc = *f.doc;
            if (!doc.is_object()) {
                Err(f.name, "", std::string("expected an object {\"type\": TYPE, fields...}, got ") + KindOf(doc));
                continue;
            }
            auto t = doc.find("type");
            if (t == doc.end() || !t->is_string()) {
                Err(f.name, t == doc.end() ? "" : "type", "a record names its type as a string: {\"type\": TYPE, fields...}");
                continue;
            }
            const std::string& typeName = t->get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) {
                Err(f.name, "type", "unknown record type " + Quote(typeName));
                continue;
            }
            if (type->kind != TypeKind::Record) {
                Err(f.name, "type", Quote(typeName) + " is a component type, not a record type");
                continue;
            }
            if (auto [it, fresh] = seen.emplace(f.stem, &f); !fresh) {
                Err(f.name, "", "a record named " + Quote(f.stem) + " is also defined in " + it->second->name);
                continue;
            }
            std::unique_ptr<Object> made = type->create ? type->create() : nullptr;
            auto* rec = dynamic_cast<Record*>(made.get());
            if (!rec) {
                Err(f.name, "type", "record type " + Quote(typeName) + " cannot be created");
                continue;
            }
            made.release();
            rec->SetName(f.stem);
            out_.records.emplace_back(rec);
            names_.records[f.stem] = rec;
            recordDefs_.push_back({&f, rec, type, &NewContext(f)});
        }
    }

    // ------------------------------------------------------------ templates

    void CollectTemplates() {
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
    GameObject* ExpandTemplate(TemplateDef& def, Scene& scene, Transform* parent, const std::string& atFile,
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

    bool Admit(const std::string& file, const std::string& path) {
        if (objectCount_ >= kMaxObjects) {
            if (!tooMany_) Err(file, path, "more than " + std::to_string(kMaxObjects) + " objects; refused");
            tooMany_ = true;
            return false;
        }
        ++objectCount_;
        return true;
    }

    GameObject* BuildObject(const Json& j, const std::string& path, TreeContext& ctx, Scene& scene, Transform* parent,
                            std::string_view defaultName, Keys keys) {
        const std::string& file = *ctx.file;
        if (!j.is_object()) {
            Err(file, path, std::string("expected an object, got ") + KindOf(j));
            return nullptr;
        }
        if (treeDepth_ >= kMaxTreeDepth) {
            Err(file, path, "objects nested deeper than " + std::to_string(kMaxTreeDepth) + " levels; refused");
            return nullptr;
        }
        DepthGuard depth(treeDepth_);
        auto prefabIt = j.find("prefab");
        if (keys == Keys::Object && prefabIt != j.end()) keys = Keys::Placement;
        if (keys == Keys::Piece && prefabIt == j.end()) {
            Err(file, path, "a piece names its prefab: {\"prefab\": NAME, \"distance\": ...}");
            return nullptr;
        }
        const auto& allowed = AllowedKeys(keys);
        for (const auto& [key, v] : j.items()) {
            bool ok = false;
            for (std::string_view a : allowed) ok = ok || key == a;
            if (!ok) Err(file, ChildPath(path, key), "unknown key " + Quote(key) + " (expected " + KeyList(allowed) + ")");
        }

        GameObject* go = nullptr;
        std::string prefabName;
        if (prefabIt != j.end()) {
            std::string p = ChildPath(path, "prefab");
            if (!prefabIt->is_string()) {
                Err(file, p, std::string("expected a prefab name, got ") + KindOf(*prefabIt));
                return nullptr;
            }
            prefabName = prefabIt->get<std::string>();
            auto def = defs_.find(prefabName);
            if (def == defs_.end()) {
                Err(file, p, "no prefab named " + Quote(prefabName));
                return nullptr;
            }
            go = ExpandTemplate(def->second, scene, parent, file, p);
            if (!go) return nullptr;
        } else {
            if (!Admit(file, path)) return nullptr;
            go = scene.CreateGameObject(std::string(defaultName), parent);
        }

        if (auto it = j.find("name"); it != j.end()) {
            std::string p = ChildPath(path, "name");
            if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
                Err(file, p, std::string("expected a name, got ") + (it->is_string() ? "an empty string" : KindOf(*it)));
            } else if (it->get_ref<const std::string&>().find_first_of("/#") != std::string::npos) {
                Err(file, p,
                    "a name cannot hold '/' or '#' (they separate paths and types): " + Quote(it->get_ref<const std::string&>()));
            } else {
                go->SetName(it->get<std::string>());
            }
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (it->is_boolean()) {
                go->SetActive(it->get<bool>());
            } else {
                Err(file, ChildPath(path, "active"), std::string("expected true or false, got ") + KindOf(*it));
            }
        }
        if (auto it = j.find("layer"); it != j.end()) ReadLayer(*go, *it, ChildPath(path, "layer"), file);
        if (auto it = j.find("transform"); it != j.end()) ReadTransform(*go, *it, ChildPath(path, "transform"), file);
        if (auto it = j.find("components"); it != j.end()) AddComponents(*go, *it, ChildPath(path, "components"), ctx);
        if (auto it = j.find("children"); it != j.end()) {
            std::string p = ChildPath(path, "children");
            if (!it->is_array()) {
                Err(file, p, std::string("expected a list of objects, got ") + KindOf(*it));
            } else {
                for (size_t i = 0; i < it->size(); ++i)
                    BuildObject((*it)[i], IndexPath(p, i), ctx, scene, go->transform(), "GameObject", Keys::Object);
            }
        }
        if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*go, *it, ChildPath(path, "overrides"), ctx, prefabName);
        return go;
    }

    void ReadLayer(GameObject& go, const Json& v, const std::string& path, const std::string& file) {
        if (v.is_string()) {
            int layer = out_.layers.NameToLayer(v.get_ref<const std::string&>());
            if (layer < 0) {
                std::string names;
                for (int i = 0; i < LayerTable::kCount; ++i)
                    if (!out_.layers.LayerToName(i).empty()) names += (names.empty() ? "" : ", ") + out_.layers.LayerToName(i);
                return Err(file, path, "unknown layer " + Quote(v.get_ref<const std::string&>()) + " (layers: " + names + ")");
            }
            go.SetLayer(layer);
        } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < LayerTable::kCount) {
            go.SetLayer(static_cast<int>(v.get<int64_t>()));
        } else {
            Err(file, path, std::string("expected a layer name or a number from 0 to 31, got ") + KindOf(v));
        }
    }

    void ReadTransform(GameObject& go, const Json& v, const std::string& path, const std::string& file) {
        if (!v.is_object())
            return Err(file, path, std::string("expected an object {\"position\", \"rotation\", \"scale\"}, got ") + KindOf(v));
        Transform* t = go.transform();
        for (const auto& [key, val] : v.items()) {
            std::string p = ChildPath(path, key);
            std::string why;
            if (key == "position") {
                Vec3 pos;
                if (ReadVec3(val, pos, why)) t->SetLocalPosition(pos);
            } else if (key == "rotation") {
                Quat q;
                if (ReadRotation(val, q, why)) t->SetLocalRotation(q);
            } else if (key == "scale") {
                Vec3 s;
                if (ReadVec3(val, s, why)) t->SetLocalScale(s);
            } else {
                why = "unknown key " + Quote(key) + " (a transform has position, rotation, scale)";
            }
            if (!why.empty()) Err(file, p, why);
        }
    }

    const TypeInfo* ComponentType(const Json& name, const std::string& path, const std::string& file) {
        if (!name.is_string()) {
            Err(file, path, std::string("expected a component type name, got ") + KindOf(name));
            return nullptr;
        }
        const std::string& n = name.get_ref<const std::string&>();
        const TypeInfo* t = TypeRegistry::Find(n);
        if (n == "Transform" || (t && t->type == std::type_index(typeid(Transform)))) {
            Err(file, path, "the transform is set with the object's \"transform\", not as a component");
            return nullptr;
        }
        if (!t) {
            Err(file, path, "unknown component type " + Quote(n));
            return nullptr;
        }
        if (t->kind != TypeKind::Component) {
            Err(file, path, Quote(n) + " is a record type, not a component type");
            return nullptr;
        }
        return t;
    }

    BuiltComponent& Track(Component* c, const TypeInfo* t) {
        auto [it, fresh] = builtIndex_.try_emplace(c, built_.size());
        if (fresh) built_.push_back({c, t, {}});
        return built_[it->second];
    }

    void ReadEnabled(Component& c, const Json& obj, const std::string& path, const std::string& file) {
        auto it = obj.find("enabled");
        if (it == obj.end()) return;
        if (!it->is_boolean())
            return Err(file, ChildPath(path, "enabled"), std::string("expected true or false, got ") + KindOf(*it));
        c.SetEnabled(it->get<bool>());
    }

    void AddComponents(GameObject& go, const Json& list, const std::string& path, TreeContext& ctx) {
        const std::string& file = *ctx.file;
        if (!list.is_array()) return Err(file, path, std::string("expected a list of components, got ") + KindOf(list));
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string p = IndexPath(path, i);
            if (!c.is_object()) {
                Err(file, p, std::string("expected a component {\"type\": TYPE, fields...}, got ") + KindOf(c));
                continue;
            }
            auto t = c.find("type");
            if (t == c.end()) {
                Err(file, p, "a component names its type: {\"type\": TYPE, fields...}");
                continue;
            }
            const TypeInfo* type = ComponentType(*t, ChildPath(p, "type"), file);
            if (!type) continue;
            Component* made = go.AddComponent(*type);
            if (!made) {
                Err(file, ChildPath(p, "type"), "component type " + Quote(type->name) + " cannot be created");
                continue;
            }
            ReadEnabled(*made, c, p, file);
            Track(made, type).sources.push_back({&c, &ctx, p, true});
        }
    }

    void ApplyOverrides(GameObject& root, const Json& ov, const std::string& path, TreeContext& ctx,
                        const std::string& prefabName) {
        const std::string& file = *ctx.file;
        if (!ov.is_object())
            return Err(file, path, std::string("expected an object of paths in the prefab to their changes, got ") + KindOf(ov));
        for (const auto& [target, changes] : ov.items()) {
            std::string p = ChildPath(path, target);
            std::string_view rel = target;
            if (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
            GameObject* go = &root;
            if (!rel.empty() && rel != ".") {
                Transform* t = root.transform()->Find(rel);
                if (!t) {
                    Err(file, p, "prefab " + Quote(prefabName) + " has no object " + Quote(rel));
                    continue;
                }
                go = t->gameObject();
            }
            if (!changes.is_object()) {
                Err(file, p, std::string("expected an object of component types to fields, got ") + KindOf(changes));
                continue;
            }
            for (const auto& [key, val] : changes.items()) {
                std::string kp = ChildPath(p, key);
                if (key == "active") {
                    if (val.is_boolean()) {
                        go->SetActive(val.get<bool>());
                    } else {
                        Err(file, kp, std::string("expected true or false, got ") + KindOf(val));
                    }
                    continue;
                }
                if (key == "layer") {
                    ReadLayer(*go, val, kp, file);
                    continue;
                }
                if (key == "transform") {
                    ReadTransform(*go, val, kp, file);
                    continue;
                }
                const TypeInfo* type = ComponentType(Json(key), kp, file);
                if (!type) continue;
                Component* found = nullptr;
                for (const auto& c : go->components())
                    if (type->isInstance && type->isInstance(c.get())) {
                        found = c.get();
                        break;
                    }
                if (!found) {
                    Err(file, kp,
                        (go == &root ? "prefab " + Quote(prefabName) : Quote(rel) + " of prefab " + Quote(prefabName)) +
                            " has no " + key + " component");
                    continue;
                }
                if (!val.is_object()) {
                    Err(file, kp, std::string("expected an object of fields, got ") + KindOf(val));
                    continue;
                }
                ReadEnabled(*found, val, kp, file);
                const TypeInfo* actual = found->Type() ? found->Type() : type;
                Track(found, actual).sources.push_back({&val, &ctx, kp, false});
            }
        }
    }

    // ------------------------------------------------------------ layouts

    GameObject* BuildLayout(TemplateDef& def, TreeContext& ctx, Scene& scene, Transform* parent) {
        const std::string& file = def.file->name;
        const Json& doc = *def.file->doc;
        if (!doc.is_object()) {
            Err(file, "", std::string("expected an object {\"track\": ..., \"pieces\": [...]}, got ") + KindOf(doc));
            return nullptr;
        }
        for (const auto& [key, v] : doc.items())
            if (key != "track" && key != "pieces" && key != "objects")
                Err(file, ChildPath("", key), "unknown key " + Quote(key) + " (a layout has track, pieces, objects)");
        if (!Admit(file, "")) return nullptr;
        GameObject* root = scene.CreateGameObject(def.name, parent);
        ctx.roots = {{def.name, root}};

        TrackShape shape;
        bool haveTrack = false;
        if (auto t = doc.find("track"); t == doc.end()) {
            Err(file, "", "a layout needs a \"track\" with its control points");
        } else {
            haveTrack = ReadTrack(*t, file, *root, shape);
        }
        if (auto it = doc.find("pieces"); it != doc.end()) {
            if (!it->is_array()) {
                Err(file, "pieces", std::string("expected a list of pieces, got ") + KindOf(*it));
            } else {
                for (size_t i = 0; i < it->size(); ++i) {
                    std::string p = IndexPath("pieces", i);
                    GameObject* go = BuildObject((*it)[i], p, ctx, scene, root->transform(), "GameObject", Keys::Piece);
                    if (go && haveTrack) PlaceOnTrack(*go, (*it)[i], p, file, shape);
                }
            }
        }
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array()) {
                Err(file, "objects", std::string("expected a list of objects, got ") + KindOf(*it));
            } else {
                for (size_t i = 0; i < it->size(); ++i)
                    BuildObject((*it)[i], IndexPath("objects", i), ctx, scene, root->transform(), "GameObject", Keys::Object);
            }
        }
        return root;
    }

    bool ReadTrack(const Json& t, const std::string& file, GameObject& root, TrackShape& shape) {
        if (!t.is_object()) {
            Err(file, "track", std::string("expected an object {\"points\": [...], \"closed\": false}, got ") + KindOf(t));
            return false;
        }
        bool ok = true;
        std::vector<Vec3> points;
        bool closed = false;
        for (const auto& [key, v] : t.items()) {
            std::string p = ChildPath("track", key);
            if (key == "points") {
                if (!v.is_array()) {
                    Err(file, p, std::string("expected a list of points [x, y, z], got ") + KindOf(v));
                    ok = false;
                    continue;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    Vec3 pt;
                    std::string why;
                    if (ReadVec3(v[i], pt, why)) {
                        points.push_back(pt);
                    } else {
                        Err(file, IndexPath(p, i), why);
                        ok = false;
                    }
                }
            } else if (key == "closed") {
                if (v.is_boolean()) {
                    closed = v.get<bool>();
                } else {
                    Err(file, p, std::string("expected true or false, got ") + KindOf(v));
                }
            } else {
                Err(file, p, "unknown key " + Quote(key) + " (a track has points, closed)");
            }
        }
        if (!ok) return false;
        if (points.size() < 2) {
            Err(file, "track.points", "a track needs at least 2 control points, has " + std::to_string(points.size()));
            return false;
        }
        const TrackBuilder& builder = TheLibrary().trackBuilder;
        if (!builder) {
            Err(file, "track", "no track builder is registered; the track module registers one at start-up");
            return false;
        }
        shape = builder(root, points, closed);
        if (!shape.placeAt || !std::isfinite(shape.length) || shape.length < 0) {
            Err(file, "track", "the track builder could not build this track");
            return false;
        }
        return true;
    }

    void PlaceOnTrack(GameObject& go, const Json& piece, const std::string& path, const std::string& file,
                      const TrackShape& shape) {
        float distance = 0;
        std::string why;
        auto d = piece.find("distance");
        if (d == piece.end()) return Err(file, path, "a piece needs its \"distance\" along the track");
        if (!ReadNumber(*d, distance, why)) return Err(file, ChildPath(path, "distance"), why);
        // A little slack so a piece authored at the very end is not refused for rounding.
        if (distance < 0 || distance > shape.length + 1e-3f)
            return Err(file, ChildPath(path, "distance"),
                       "distance " + std::to_string(distance) + " is off the track (its length is " +
                           std::to_string(shape.length) + ")");
        Vec2 offset{0, 0};
        if (auto o = piece.find("offset"); o != piece.end()) {
            bool read = o->is_number() ? ReadNumber(*o, offset.x, why) : ReadVec2(*o, offset, why);
            if (!read) return Err(file, ChildPath(path, "offset"), "expected a sideways offset or [sideways, up]: " + why);
        }
        Quat extra = Rotations::Identity();
        if (auto r = piece.find("rotation"); r != piece.end() && !ReadRotation(*r, extra, why))
            return Err(file, ChildPath(path, "rotation"), why);
        TrackPlacement at = shape.placeAt(distance, offset);
        bool finite = std::isfinite(at.position.x) && std::isfinite(at.position.y) && std::isfinite(at.position.z) &&
                      std::isfinite(at.rotation.w) && std::isfinite(at.rotation.x) && std::isfinite(at.rotation.y) &&
                      std::isfinite(at.rotation.z);
        if (!finite) return Err(file, ChildPath(path, "distance"), "the track cannot place a piece here (its points may repeat)");
        go.transform()->SetLocalPosition(at.position);
        go.transform()->SetLocalRotation(at.rotation * extra);
        if (auto s = piece.find("scale"); s != piece.end()) {
            Vec3 scale;
            if (!ReadVec3(*s, scale, why)) return Err(file, ChildPath(path, "scale"), why);
            go.transform()->SetLocalScale(scale);
        }
    }

    // ------------------------------------------------------------ scenes

    void BuildScene(const File& f) {
        StagedScene& staged = out_.scenes.emplace_back();
        staged.name = f.stem;
        if (!f.doc) return;
        const Json& doc = *f.doc;
        if (!doc.is_object()) return Err(f.name, "", std::string("expected an object {\"objects\": [...]}, got ") + KindOf(doc));
        for (const auto& [key, v] : doc.items())
            if (key != "objects") Err(f.name, ChildPath("", key), "unknown key " + Quote(key) + " (a scene has objects)");
        auto it = doc.find("objects");
        if (it == doc.end()) return;
        if (!it->is_array()) return Err(f.name, "objects", std::string("expected a list of objects, got ") + KindOf(*it));
        TreeContext& ctx = NewContext(f);
        for (size_t i = 0; i < it->size(); ++i) {
            GameObject* go = BuildObject((*it)[i], IndexPath("objects", i), ctx, staged_, nullptr, "GameObject", Keys::Object);
            if (!go) continue;
            staged.roots.push_back(go);
            ctx.roots.emplace_back(go->Name(), go);
        }
    }

    void ReadBuildList(const File& f) {
        if (!f.doc) return;
        const Json& doc = *f.doc;
        if (!doc.is_object()) return Err(f.name, "", std::string("expected an object {\"scenes\": [...]}, got ") + KindOf(doc));
        for (const auto& [key, v] : doc.items())
            if (key != "scenes") Err(f.name, ChildPath("", key), "unknown key " + Quote(key) + " (build.json has scenes)");
        auto it = doc.find("scenes");
        if (it == doc.end()) return Err(f.name, "", "build.json lists the scenes by build index: {\"scenes\": [...]}");
        if (!it->is_array()) return Err(f.name, "scenes", std::string("expected a list of scene names, got ") + KindOf(*it));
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
            if (!found) Err(f.name, p, "no scene file scenes/" + name + ".json");
            out_.buildList.push_back(name);
        }
    }

    // ------------------------------------------------------------ checks

    // A misspelt rule would switch its check off without a word.
    void CheckRules() {
        for (const std::string& typeName : ContentRules::TypeNames()) {
            const TypeInfo* type = TypeRegistry::Find(typeName);
            const TypeRules* rules = ContentRules::Of(typeName);
            if (!type || !type->create || !type->visitFields || !rules) continue;
            std::unique_ptr<Object> sample = type->create();
            FieldKinds::Map kinds;
            FieldKinds collect(kinds, "", false, 0);
            type->visitFields(*sample, collect);
            for (const auto& [field, rule] : rules->fields()) {
                std::string where = typeName + "." + field;
                auto it = kinds.find(field);
                if (it == kinds.end()) {
                    Err("content rules", where, typeName + " has no field " + Quote(field));
                    continue;
                }
                unsigned k = it->second;
                if (rule.hasRange && !(k & FieldKinds::kNumber)) Err("content rules", where, "a range rule needs a number field");
                if (rule.minEntries > 0 && !(k & FieldKinds::kList))
                    Err("content rules", where, "a per-level rule needs a list field");
                if ((rule.required || !rule.targetNeeds.empty()) && !(k & FieldKinds::kRef))
                    Err("content rules", where, "a reference rule needs a reference field");
            }
        }
    }

    void Validate() {
        CheckRules();
        for (const RecordDef& r : recordDefs_) {
            const TypeRules* rules = ContentRules::Of(r.type->name);
            if (!rules || rules->empty() || !r.type->visitFields) continue;
            std::vector<FieldSource> sources{{&*r.file->doc, r.ctx, "", true}};
            Validator::Env env{errors_, *rules, templateNames_};
            Validator v(env, &sources);
            r.type->visitFields(*r.record, v);
        }
        for (const BuiltComponent& b : built_) {
            const TypeRules* rules = ContentRules::Of(b.type->name);
            if (!rules || rules->empty() || !b.type->visitFields || b.sources.empty()) continue;
            Validator::Env env{errors_, *rules, templateNames_};
            Validator v(env, &b.sources);
            b.type->visitFields(*b.component, v);
        }
    }

    ErrorList& errors_;
    Scene& templateScene_;
    Scene& staged_;
    BuildOutput& out_;
    std::deque<File> files_;
    std::map<std::string, TemplateDef, std::less<>> defs_;
    std::deque<TreeContext> contexts_;
    std::vector<BuiltComponent> built_;
    std::unordered_map<const Component*, size_t> builtIndex_;
    std::vector<RecordDef> recordDefs_;
    LoadNames names_;
    std::unordered_map<const GameObject*, std::string> templateNames_;
    std::vector<std::string> expanding_;
    size_t objectCount_ = 0;
    bool tooMany_ = false;
    int treeDepth_ = 0;
};

}  // namespace

void BuildContent(const ContentFiles& files, Scene& templates, Scene& staged, BuildOutput& out, ErrorList& errors) {
    Builder b(errors, templates, staged, out);
    b.Run(files);
}

std::vector<GameObject*> CopyForest(const std::vector<GameObject*>& roots, Scene& target) {
    Engine* engine = Engine::Current();
    bool building = engine && target.isLive();
    if (building) engine->BeginBuilding();
    RemapTable table;
    std::vector<std::pair<const Component*, Component*>> copies;
    auto copyTree = [&](auto& self, const GameObject& src, Transform* parent) -> GameObject* {
        GameObject* dst = target.CreateGameObject(src.Name(), parent);
        dst->SetLayer(src.layer());
        dst->SetActive(src.activeSelf());
        const Transform* st = src.transform();
        Transform* dt = dst->transform();
        dt->SetLocalPosition(st->localPosition());
        dt->SetLocalRotation(st->localRotation());
        dt->SetLocalScale(st->localScale());
        table[src.Id()] = dst;
        table[st->Id()] = dt;
        for (const auto& c : src.components()) {
            if (c.get() == st || !c->IsAlive() || !c->Type()) continue;
            Component* nc = dst->AddComponent(*c->Type());
            if (!nc) continue;
            nc->SetEnabled(c->enabled());
            CopyFields(*c->Type(), *c, *nc);
            table[c->Id()] = nc;
            copies.emplace_back(c.get(), nc);
        }
        for (Transform* child : st->children())
            if (child->gameObject()->IsAlive()) self(self, *child->gameObject(), dt);
        return dst;
    };
    std::vector<GameObject*> made;
    for (GameObject* root : roots)
        if (root && root->IsAlive()) made.push_back(copyTree(copyTree, *root, nullptr));
    for (auto& [src, dst] : copies) RemapReferences(*dst->Type(), *dst, table);
    if (building) engine->EndBuilding(made);
    return made;
}

}  // namespace engine::content
