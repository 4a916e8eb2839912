// One object of a tree: its keys, name, active flag, layer, transform,
// components and children; a placed prefab expands first.
#include "engine/content/internal/build_state.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine::content::build {

namespace {

// The lists are built once and live as long as the program, so returning a reference is fine. A
// piece has no "transform" because the track decides its place. Whatever is neither Object nor
// Placement gets the piece list, so a new Keys value needs its own case here.
const std::vector<std::string_view>& AllowedKeys(Keys k) {
    static const std::vector<std::string_view> object{"name", "active", "layer", "transform", "components", "children"};
    static const std::vector<std::string_view> placement{"prefab",    "name",       "active",   "layer",
                                                         "transform", "components", "children", "overrides"};
    static const std::vector<std::string_view> piece{"prefab",     "name",     "active",    "layer",
                                                     "components", "children", "overrides", "distance",
                                                     "offset",     "rotation", "scale"};
    return k == Keys::Object ? object : k == Keys::Placement ? placement : piece;
}

std::string KeyList(const std::vector<std::string_view>& keys) {
    std::string out;
    for (std::string_view k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
}

// Lowers the depth again on every way out of BuildObject, early returns included. It has to be a
// named local: an unnamed temporary would end at once and undo the count before the children are
// built.
struct DepthGuard {
    explicit DepthGuard(int& d) : d_(d) { ++d_; }
    ~DepthGuard() { --d_; }
    int& d_;
};

}  // namespace

// Call once before creating an object, and create nothing on false: the count goes up here, not at
// creation. tooMany_ belongs to the builder, so only the first refusal is reported, however many
// objects follow it.
bool Builder::Admit(const std::string& file, const std::string& path) {
    if (objectCount_ >= kMaxObjects) {
        if (!tooMany_) Err(file, path, "more than " + std::to_string(kMaxObjects) + " objects; refused");
        tooMany_ = true;
        return false;
    }
    ++objectCount_;
    return true;
}

// Only reports. An unknown key does not stop the object from being built from its other keys.
void Builder::CheckKeys(const Json& j, const std::string& path, const std::string& file, Keys keys) {
    const auto& allowed = AllowedKeys(keys);
    for (const auto& [key, v] : j.items()) {
        bool ok = false;
        for (std::string_view a : allowed) ok = ok || key == a;
        if (!ok) Err(file, ChildPath(path, key), "unknown key " + Quote(key) + " (expected " + KeyList(allowed) + ")");
    }
}

// Returns null when the name is not a string, is unknown, or the expansion yields nothing.
// prefabName is set before the lookup and later serves the messages of ApplyOverrides.
GameObject* Builder::PlacePrefab(const Json& prefab, const std::string& path, Scene& scene, Transform* parent,
                                 const std::string& file, std::string& prefabName) {
    std::string p = ChildPath(path, "prefab");
    if (!prefab.is_string()) {
        Err(file, p, std::string("expected a prefab name, got ") + KindOf(prefab));
        return nullptr;
    }
    prefabName = prefab.get<std::string>();
    auto def = defs_.find(prefabName);
    if (def == defs_.end()) {
        Err(file, p, "no prefab named " + Quote(prefabName));
        return nullptr;
    }
    // Recorded before expanding, so the placement is noted even if the expansion then fails.
    NotePlacement(file, prefabName);
    return ExpandTemplate(def->second, scene, parent, file, p);
}

// A refused name leaves the object with the one it has: the default, or the prefab's. The string
// test comes first because get_ref may only be used on a value that holds a string. Slashes are
// kept out because override targets are looked up as paths of names.
void Builder::ReadName(GameObject& go, const Json& v, const std::string& path, const std::string& file) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
        Err(file, path, std::string("expected a name, got ") + (v.is_string() ? "an empty string" : KindOf(v)));
    } else if (v.get_ref<const std::string&>().find_first_of("/#") != std::string::npos) {
        Err(file, path,
            "a name cannot hold '/' or '#' (they separate paths and types): " + Quote(v.get_ref<const std::string&>()));
    } else if (v.get_ref<const std::string&>().size() > kMaxStringBytes) {
        Err(file, path,
            "a name of " + std::to_string(v.get_ref<const std::string&>().size()) +
                " bytes is longer than the limit of " + std::to_string(kMaxStringBytes) + "; refused");
    } else {
        go.SetName(v.get<std::string>());
    }
}

// Children start as Keys::Object, and BuildObject turns those with a "prefab" into placements, so
// prefabs can be nested at any level. For a placed prefab these children come in addition to its
// own. A child that fails is skipped and its siblings keep their list index in messages.
void Builder::BuildChildren(GameObject& go, const Json& v, const std::string& path, const std::string& file,
                            TreeContext& ctx, Scene& scene) {
    if (!v.is_array()) {
        Err(file, path, std::string("expected a list of objects, got ") + KindOf(v));
        return;
    }
    for (size_t i = 0; i < v.size(); ++i)
        BuildObject(v[i], IndexPath(path, i), ctx, scene, go.transform(), "GameObject", Keys::Object);
}

// Checks the depth and keys, creates the object or expands its prefab, then applies the remaining
// keys in a fixed order, whatever their order in the JSON. Null means no object was obtained;
// after that point errors are reported and the object keeps whatever could be read. It recurses
// through BuildChildren.
GameObject* Builder::BuildObject(const Json& j, const std::string& path, TreeContext& ctx, Scene& scene,
                                 Transform* parent, std::string_view defaultName, Keys keys) {
    const std::string& file = *ctx.file;
    if (!j.is_object()) {
        Err(file, path, std::string("expected an object, got ") + KindOf(j));
        return nullptr;
    }
    // Tested before the guard raises the count. If the limit were 3, the accepted levels would see
    // 0, 1 and 2, and a fourth would see 3 and be refused.
    if (treeDepth_ >= kMaxTreeDepth) {
        Err(file, path, "objects nested deeper than " + std::to_string(kMaxTreeDepth) + " levels; refused");
        return nullptr;
    }
    DepthGuard depth(treeDepth_);
    // The guard has already counted this object, so an object with no children records a depth of
    // 1.
    deepest_ = std::max(deepest_, static_cast<size_t>(treeDepth_));
    auto prefabIt = j.find("prefab");
    // Must precede CheckKeys, since only the placement list allows "prefab" and "overrides".
    if (keys == Keys::Object && prefabIt != j.end()) keys = Keys::Placement;
    if (keys == Keys::Piece && prefabIt == j.end()) {
        Err(file, path, "a piece names its prefab: {\"prefab\": NAME, \"distance\": ...}");
        return nullptr;
    }
    CheckKeys(j, path, file, keys);

    GameObject* go = nullptr;
    std::string prefabName;
    if (prefabIt != j.end()) {
        go = PlacePrefab(*prefabIt, path, scene, parent, file, prefabName);
        if (!go) return nullptr;
    } else {
        if (!Admit(file, path)) return nullptr;
        go = scene.CreateGameObject(std::string(defaultName), parent);
    }

    // From here on the same code serves new objects and placed prefabs; for a prefab, each key
    // present replaces or adds to what the expansion produced, and absent keys leave it alone.
    if (auto it = j.find("name"); it != j.end()) ReadName(*go, *it, ChildPath(path, "name"), file);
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
    if (auto it = j.find("children"); it != j.end())
        BuildChildren(*go, *it, ChildPath(path, "children"), file, ctx, scene);
    // Runs last, so its values win over the keys above, and its paths can also reach children and
    // components added by this placement.
    if (auto it = j.find("overrides"); it != j.end())
        ApplyOverrides(*go, *it, ChildPath(path, "overrides"), ctx, prefabName);
    return go;
}

// Names are looked up in out_.layers, so physics.json must be read before objects that use its
// layer names. Numbers need no name: 7 is accepted even if layer 7 has none. A failure leaves the
// layer unchanged.
void Builder::ReadLayer(GameObject& go, const Json& v, const std::string& path, const std::string& file) {
    if (v.is_string()) {
        int layer = out_.layers.NameToLayer(v.get_ref<const std::string&>());
        if (layer < 0) {
            std::string names;
            for (int i = 0; i < LayerTable::kCount; ++i)
                if (!out_.layers.LayerToName(i).empty())
                    names += (names.empty() ? "" : ", ") + out_.layers.LayerToName(i);
            return Err(file, path,
                       "unknown layer " + Quote(v.get_ref<const std::string&>()) + " (layers: " + names + ")");
        }
        go.SetLayer(layer);
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < LayerTable::kCount) {
        // The range was tested on the 64-bit value. Narrowing first could turn 4294967296 into 0
        // and let it pass as a layer.
        go.SetLayer(static_cast<int>(v.get<int64_t>()));
    } else {
        Err(file, path, std::string("expected a layer name or a number from 0 to 31, got ") + KindOf(v));
    }
}

// Sets only the parts that are present and valid, each independently. An override holding just
// "position" keeps the prefab's rotation and scale, and a bad rotation does not hold back the
// scale.
void Builder::ReadTransform(GameObject& go, const Json& v, const std::string& path, const std::string& file) {
    if (!v.is_object())
        return Err(file, path,
                   std::string("expected an object {\"position\", \"rotation\", \"scale\"}, got ") + KindOf(v));
    Transform* t = go.transform();
    for (const auto& [key, val] : v.items()) {
        std::string p = ChildPath(path, key);
        // Fresh for each key, since a non-empty text is what marks failure below. The Read
        // functions must leave it empty on success, or a good value would be reported.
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

// Shared by AddComponents and ApplyOverrides: a non-null result is a registered component type
// other than the transform.
const TypeInfo* Builder::ComponentType(const Json& name, const std::string& path, const std::string& file) {
    if (!name.is_string()) {
        Err(file, path, std::string("expected a component type name, got ") + KindOf(name));
        return nullptr;
    }
    const std::string& n = name.get_ref<const std::string&>();
    const TypeInfo* t = TypeRegistry::Find(n);
    // Comes before the null test so that "Transform" gets this message even if it is not
    // registered; the type comparison catches it under another registered name.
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

// Keeps one entry per component. With 3 entries, a new component is indexed as 3 and then pushed
// into that slot; for a known one the offered index and t are ignored and its entry returned. The
// current tree, if there is one, stores the index. Use the reference at once, before another call
// can grow built_.
BuiltComponent& Builder::Track(Component* c, const TypeInfo* t) {
    auto [it, fresh] = builtIndex_.try_emplace(c, built_.size());
    if (fresh) {
        built_.push_back({c, t, {}});
        if (tree_) tree_->components.push_back(it->second);
    }
    return built_[it->second];
}

// Applied immediately, unlike the component's other fields, which wait in its sources. Without the
// key the component keeps its state.
void Builder::ReadEnabled(Component& c, const Json& obj, const std::string& path, const std::string& file) {
    auto it = obj.find("enabled");
    if (it == obj.end()) return;
    if (!it->is_boolean())
        return Err(file, ChildPath(path, "enabled"), std::string("expected true or false, got ") + KindOf(*it));
    c.SetEnabled(it->get<bool>());
}

// Creates the components and notes where their fields stand, without reading those fields. A bad
// entry is skipped and the rest of the list still gets built.
void Builder::AddComponents(GameObject& go, const Json& list, const std::string& path, TreeContext& ctx) {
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
        // Holds pointers to the JSON and the context, so both must stay alive and in place until
        // the sources have been used. The final true marks a newly added component; ApplyOverrides
        // passes false.
        Track(made, type).sources.push_back({&c, &ctx, p, true});
    }
}

}  // namespace engine::content::build
