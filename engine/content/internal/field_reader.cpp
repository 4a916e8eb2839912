/*
 * Reads JSON values into the fields of typed objects. ReadFields sets a FieldReader on one JSON
 * object, the type's visitFields calls it back for its fields, Take finds the matching value, and
 * the visitor method checks it before writing. Failures go to the ErrorList under the path of the
 * value, and reading goes on with the next field. Lists and structs are read by nested readers
 * that share the same names, context and rules. References are looked up in names_ and in the
 * roots of the context, so the objects must exist before their fields are read.
 */
#include "engine/content/internal/field_reader.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/content/internal/content_build.h"
#include "engine/core/transform.h"

namespace engine::content {
namespace {

// %g keeps six significant digits, so a float 0.1 widened to double prints as 0.1 and not with its
// rounding tail.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// On failure out may already hold the first elements, so callers pass a local array and copy it
// only on success.
bool ReadFloats(const Json& v, size_t n, float* out, const char* shape, std::string& why) {
    if (!v.is_array() || v.size() != n) {
        why = std::string("expected ") + shape + ", got " +
              (v.is_array() ? "an array of " + std::to_string(v.size()) : KindOf(v));
        return false;
    }
    for (size_t i = 0; i < n; ++i)
        if (!ReadNumber(v[i], out[i], why)) {
            // ReadNumber has put its own reason in why; it is wrapped here so the message also
            // names the shape and the element.
            why = std::string("expected ") + shape + ": element " + std::to_string(i) + " " + why;
            return false;
        }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const Json& v, Color& out, std::string& why) {
    static const char* kShape = "a colour [r, g, b], [r, g, b, a] or \"#RRGGBB(AA)\"";
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, so the forms without it give an opaque colour.
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Two digits per part: 7 characters give three rounds and 9 give four. "#FF8000"
            // becomes 255/255 = 1, 128/255 = about 0.502 and 0, with alpha left at 1.
            for (size_t i = 0; i * 2 + 1 < s.size() && ok; ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                ok = hi >= 0 && lo >= 0;
                if (ok) c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color(c[0], c[1], c[2], c[3]);
                return true;
            }
        }
        why = std::string("expected ") + kShape + ", got " + Quote(s);
        return false;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        if (!ReadFloats(v, v.size(), c, kShape, why)) return false;
        // Hex digits cannot leave 0 to 1, but numbers in an array can, so only this form needs the
        // check.
        for (size_t i = 0; i < v.size(); ++i)
            if (!(c[i] >= 0.0f && c[i] <= 1.0f)) {
                why = "a colour's parts run from 0 to 1; element " + std::to_string(i) + " is " +
                      Num(static_cast<double>(c[i]));
                return false;
            }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    why = std::string("expected ") + kShape + ", got " + KindOf(v);
    return false;
}

// "a list of 5000 entries is longer than the limit of 1024; refused"
std::string TooLong(size_t size, size_t limit, const char* what, const char* units) {
    return std::string(what) + " of " + std::to_string(size) + " " + units + " is longer than the limit of " +
           std::to_string(limit) + "; refused";
}

// Accepts a key as an array or as an object. Tangents left out are 0 in both forms, and an array
// of three is refused because it would give only one of the two tangents. k is written only when
// the whole key is good.
bool ReadKey(const Json& v, Keyframe& k, std::string& why) {
    static const char* kShape =
        "a key {\"time\", \"value\", \"inTangent\", \"outTangent\"}, [time, value] or [time, value, in, out]";
    if (v.is_array() && (v.size() == 2 || v.size() == 4)) {
        float f[4] = {0, 0, 0, 0};
        if (!ReadFloats(v, v.size(), f, kShape, why)) return false;
        k = Keyframe(f[0], f[1], f[2], f[3]);
        return true;
    }
    if (v.is_object()) {
        float f[4] = {0, 0, 0, 0};
        static const char* kNames[4] = {"time", "value", "inTangent", "outTangent"};
        bool seen[4] = {false, false, false, false};
        for (const auto& [key, val] : v.items()) {
            int idx = -1;
            for (int i = 0; i < 4; ++i)
                if (key == kNames[i]) idx = i;
            // An unknown name fails the key at once, so a misspelt tangent is reported instead of
            // quietly staying 0.
            if (idx < 0) {
                why = "a key has no field " + Quote(key) + " (it has time, value, inTangent, outTangent)";
                return false;
            }
            if (!ReadNumber(val, f[idx], why)) {
                why = std::string("key field ") + kNames[idx] + ": " + why;
                return false;
            }
            seen[idx] = true;
        }
        if (!seen[0] || !seen[1]) {
            why = "a key needs a time and a value";
            return false;
        }
        k = Keyframe(f[0], f[1], f[2], f[3]);
        return true;
    }
    why = std::string("expected ") + kShape + ", got " + KindOf(v);
    return false;
}

// Reads in one of two modes. With object_ set, a field is looked up by its name; with single_ set,
// the reader stands for one list element and the name is ignored. path_ keeps list indices for
// messages, while fieldPath_ leaves them out for looking up rules: the value at "points[2].x" has
// the field path "points.x".
class FieldReader final : public FieldVisitor {
public:
    // The errors, names, context, type name, rules and JSON are held by reference or pointer and
    // must outlive the reader. The owner name and both paths are copied, since callers build them
    // as temporaries.
    FieldReader(ErrorList& errors, const LoadNames& names, const TreeContext& ctx, const std::string& typeName,
                std::string ownerName, const TypeRules* rules, const Json* object, const Json* single, std::string path,
                std::string fieldPath)
        : errors_(errors), names_(names), ctx_(ctx), typeName_(typeName), ownerName_(std::move(ownerName)),
          rules_(rules), object_(object), single_(single), path_(std::move(path)), fieldPath_(std::move(fieldPath)) {}

    // Keys of the object that no field claimed.
    void CheckUnknown(std::initializer_list<std::string_view> reserved) {
        if (!object_) return;
        for (const auto& [key, val] : object_->items()) {
            bool known = false;
            for (std::string_view r : reserved) known = known || key == r;
            for (const std::string& n : visited_) known = known || key == n;
            if (known) continue;
            std::string msg = ownerName_ + " has no field " + Quote(key);
            if (!visited_.empty()) {
                msg += " (fields:";
                size_t shown = 0;
                for (const std::string& n : visited_) {
                    // Twelve names are shown; a thirteenth turns into the dots.
                    if (shown++ == 12) {
                        msg += " ...";
                        break;
                    }
                    msg += " " + n;
                }
                msg += ")";
            }
            Fail(ChildPath(path_, key), msg);
        }
    }

    void Bool(const char* name, bool& out) override {
        Slot s;
        if (!Take(name, s)) return;
        if (!s.v->is_boolean()) return Fail(s.path, std::string("expected true or false, got ") + KindOf(*s.v));
        out = s.v->get<bool>();
    }

    void Int(const char* name, int32_t& out) override {
        Slot s;
        if (!Take(name, s)) return;
        const Json& v = *s.v;
        double d = 0;
        // Unsigned values are tested first and in their own type, because one above the int64
        // range would come out wrong if read as signed. The limits are checked before the value
        // becomes a double, so the message can print the exact integer.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return Fail(s.path, "expected a 32-bit integer, got " + std::to_string(u));
            d = static_cast<double>(u);
        } else if (v.is_number_integer()) {
            auto i = v.get<int64_t>();
            if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                return Fail(s.path, "expected a 32-bit integer, got " + std::to_string(i));
            d = static_cast<double>(i);
        } else if (v.is_number_float()) {
            d = v.get<double>();
            // A number written with a fraction or exponent passes if it is whole: 2.0 and 1e3 are
            // taken, 2.5 is refused. The bounds make the cast to int32_t below well defined.
            if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
                d > std::numeric_limits<int32_t>::max())
                return Fail(s.path, "expected a 32-bit integer, got " + Num(d));
        } else {
            return Fail(s.path, std::string("expected an integer, got ") + KindOf(v));
        }
        // A double holds each 32-bit integer exactly, so the range rule sees the same value that
        // is stored.
        if (!InRange(s, d)) return;
        out = static_cast<int32_t>(d);
    }

    void Float(const char* name, float& out) override {
        Slot s;
        if (!Take(name, s)) return;
        float f = 0;
        std::string why;
        if (!ReadNumber(*s.v, f, why)) return Fail(s.path, why);
        // The rule is tested on the rounded float that will be stored, not on the double in the
        // JSON.
        if (!InRange(s, static_cast<double>(f))) return;
        out = f;
    }

    void String(const char* name, std::string& out) override {
        Slot s;
        if (!Take(name, s)) return;
        if (!s.v->is_string()) return Fail(s.path, std::string("expected a string, got ") + KindOf(*s.v));
        const auto& text = s.v->get_ref<const std::string&>();
        // size() counts bytes, so text with multi-byte characters reaches the limit with fewer
        // characters.
        if (text.size() > kMaxStringBytes)
            return Fail(s.path, TooLong(text.size(), kMaxStringBytes, "a text", "bytes"));
        out = text;
    }

    void Vector2(const char* name, Vec2& out) override { ReadWith(name, out, ReadVec2); }
    void Vector3(const char* name, Vec3& out) override { ReadWith(name, out, ReadVec3); }
    void Vector4(const char* name, Vec4& out) override {
        ReadWith(name, out, [](const Json& v, Vec4& o, std::string& why) {
            float f[4];
            if (!ReadFloats(v, 4, f, "[x, y, z, w]", why)) return false;
            o = Vec4(f[0], f[1], f[2], f[3]);
            return true;
        });
    }
    void Rotation(const char* name, Quat& out) override { ReadWith(name, out, ReadRotation); }
    void ColorValue(const char* name, Color& out) override { ReadWith(name, out, ReadColor); }

    void CurveValue(const char* name, Curve& out) override {
        Slot s;
        if (!Take(name, s)) return;
        if (!s.v->is_array()) return Fail(s.path, std::string("expected a curve: a list of keys, got ") + KindOf(*s.v));
        // Tested before the reserve below, so an oversized list costs no memory here.
        if (s.v->size() > kMaxListEntries)
            return Fail(s.path, TooLong(s.v->size(), kMaxListEntries, "a curve", "keys"));
        std::vector<Keyframe> keys;
        keys.reserve(s.v->size());
        bool ok = true;
        for (size_t i = 0; i < s.v->size(); ++i) {
            Keyframe k;
            std::string why;
            if (ReadKey((*s.v)[i], k, why)) {
                keys.push_back(k);
            } else {
                // Reading goes on after a bad key so that one pass reports each of them, but the
                // curve is then not replaced at all. An empty list is valid and gives a curve made
                // from no keys.
                Fail(IndexPath(s.path, i), why);
                ok = false;
            }
        }
        if (ok) out = Curve(std::move(keys));
    }

    void Enum(const char* name, EnumAccess& e) override {
        Slot s;
        if (!Take(name, s)) return;
        // A value that is not a string becomes -1 and shares the message below with unknown names.
        int value = s.v->is_string() ? e.ValueOf(s.v->get_ref<const std::string&>()) : -1;
        if (value >= 0) {
            e.Set(value);
            return;
        }
        std::string msg = "expected one of";
        const auto& names = e.Names();
        for (size_t i = 0; i < names.size(); ++i) {
            if (i == 16) {
                msg += " ...";
                break;
            }
            msg += (i ? ", " : " ") + Quote(names[i]);
        }
        msg += ", got " + (s.v->is_string() ? Quote(s.v->get_ref<const std::string&>()) : std::string(KindOf(*s.v)));
        Fail(s.path, msg);
    }

    void Reference(const char* name, RefBase& r) override {
        Slot s;
        if (!Take(name, s)) return;
        // null clears the reference, which lets a later source undo a target set by an earlier
        // one. Leaving the key out keeps the target instead, and so does text that fails to
        // resolve.
        if (s.v->is_null()) {
            r.Assign(nullptr);
            return;
        }
        if (!s.v->is_string())
            return Fail(s.path,
                        std::string("expected a reference ('/Path/To/Object', 'prefab:NAME' or 'record:NAME'), got ") +
                            KindOf(*s.v));
        if (Object* target = Resolve(s.v->get_ref<const std::string&>(), r, s.path)) r.Assign(target);
    }

    void List(const char* name, ListAccess& l) override {
        Slot s;
        if (!Take(name, s)) return;
        if (!s.v->is_array()) return Fail(s.path, std::string("expected a list, got ") + KindOf(*s.v));
        if (s.v->size() > kMaxListEntries)
            return Fail(s.path, TooLong(s.v->size(), kMaxListEntries, "a list", "entries"));
        // The list in the JSON sets the new size and is not appended to the old one; an empty list
        // leaves no entries. The limit must be checked before this, since Resize makes room for
        // all entries at once.
        l.Resize(s.v->size());
        for (size_t i = 0; i < s.v->size(); ++i) {
            // Each element gets its own reader in single mode. The index goes into the path for
            // messages but not into the field path, so one range rule covers all entries. A bad
            // element is reported and the others are still read.
            FieldReader element(errors_, names_, ctx_, typeName_, ownerName_, rules_, nullptr, &(*s.v)[i],
                                IndexPath(s.path, i), s.fieldPath);
            l.VisitElement(i, "", element);
        }
    }

    void Struct(const char* name, StructAccess& st) override {
        Slot s;
        if (!Take(name, s)) return;
        std::string structName = st.TypeName();
        if (!s.v->is_object()) return Fail(s.path, "expected an object (a " + structName + "), got " + KindOf(*s.v));
        // The struct's own name becomes the owner, so an unknown key is blamed on the struct and
        // not on the component around it. Keys left out keep the members they would have set.
        FieldReader inner(errors_, names_, ctx_, typeName_, structName, rules_, s.v, nullptr, s.path, s.fieldPath);
        st.VisitFields(inner);
        inner.CheckUnknown({});
    }

private:
    struct Slot {
        const Json* v = nullptr;
        std::string path;
        std::string fieldPath;
    };

    // The JSON value for this field: the element itself in a list, else the key of that name.
    bool Take(const char* name, Slot& s) {
        // visitFields of a list element passes an empty name, so the value must be taken here
        // without a lookup.
        if (single_) {
            s.v = single_;
            s.path = path_;
            s.fieldPath = fieldPath_;
            return true;
        }
        // Noted before the lookup, so that fields missing from the JSON are still listed when
        // CheckUnknown names the valid ones.
        visited_.emplace_back(name);
        auto it = object_->find(name);
        // An absent key is not an error: the caller returns and the field keeps its value, be it a
        // default or one set by an earlier source.
        if (it == object_->end()) return false;
        s.v = &*it;
        s.path = ChildPath(path_, name);
        s.fieldPath = fieldPath_.empty() ? std::string(name) : fieldPath_ + "." + name;
        return true;
    }

    template <class T, class F>
    void ReadWith(const char* name, T& out, F read) {
        Slot s;
        if (!Take(name, s)) return;
        // Read into a local first, so a failure halfway leaves the field as it was.
        T value{};
        std::string why;
        if (!read(*s.v, value, why)) return Fail(s.path, why);
        out = value;
    }

    bool InRange(const Slot& s, double v) {
        // Both ends of the range are allowed, and a field with no rule or no range passes. A
        // member of a struct is looked up by its dotted path, such as "wheel.radius".
        const FieldRule* rule = rules_ ? rules_->Find(s.fieldPath) : nullptr;
        if (!rule || !rule->hasRange || (v >= rule->min && v <= rule->max)) return true;
        Fail(s.path, "expected a value in [" + Num(rule->min) + ", " + Num(rule->max) + "], got " + Num(v));
        return false;
    }

    void Fail(const std::string& path, const std::string& msg) { errors_.Add(*ctx_.file, path, msg); }

    GameObject* FindPath(std::string_view path) const {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        // Roots may share a name, so a root where the rest of the path is not found does not end
        // the search. For "Car/Wheel", a first Car without a Wheel is passed over and the next Car
        // is tried.
        for (const auto& [rootName, root] : ctx_.roots) {
            if (rootName != first || !root) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
        }
        return nullptr;
    }

    // Splits off an optional "#Type", finds the object by its prefix, then picks what the field
    // takes. "prefab:Car#Engine" looks up the prefab Car and then its Engine component; without
    // the type, the first part the field accepts is used. Each null result has been reported
    // already, so callers add no message.
    Object* Resolve(const std::string& text, RefBase& r, const std::string& path) {
        std::string_view s = text;
        std::string_view typeName;
        bool hasType = false;
        // The last '#' is the separator, so an earlier one stays part of the name or path.
        if (size_t hash = s.rfind('#'); hash != std::string_view::npos) {
            typeName = s.substr(hash + 1);
            s = s.substr(0, hash);
            hasType = true;
            if (typeName.empty()) {
                Fail(path, "expected a component type after '#' in " + Quote(text));
                return nullptr;
            }
        }
        GameObject* go = nullptr;
        std::string what;
        if (s.rfind("prefab:", 0) == 0) {
            // Both "prefab:" and "record:" are seven characters long.
            go = FindPrefab(s.substr(7), path, what);
        } else if (s.rfind("record:", 0) == 0) {
            return ResolveRecord(s.substr(7), hasType, text, r, path);
        } else if (!s.empty() && s[0] == '/') {
            go = FindObjectAt(s, text, path, what);
        } else {
            Fail(path, "expected a reference ('/Path/To/Object', 'prefab:NAME' or 'record:NAME'), got " + Quote(text));
            return nullptr;
        }
        if (!go) return nullptr;
        if (hasType) return PickComponent(*go, typeName, what, r, path);
        return PickAccepted(*go, what, r, path);
    }

    // Resolve's steps: what the reference names, then which part of it the field takes.
    GameObject* FindPrefab(std::string_view name, const std::string& path, std::string& what) {
        auto it = names_.prefabs.find(name);
        if (it == names_.prefabs.end() || !it->second) {
            Fail(path, "no prefab named " + Quote(name));
            return nullptr;
        }
        // Builder::CopiesNameThemselves reads this list to tell whether a copied template is named
        // from inside its own tree. Without the entry, such a reference would go unnoticed in a
        // reuse build.
        ctx_.prefabsNamed.emplace_back(name);
        what = "prefab " + Quote(name);
        return it->second;
    }

    Object* ResolveRecord(std::string_view name, bool hasType, const std::string& text, RefBase& r,
                          const std::string& path) {
        if (hasType) {
            Fail(path, "a record has no components; got " + Quote(text));
            return nullptr;
        }
        auto it = names_.records.find(name);
        if (it == names_.records.end()) {
            Fail(path, "no record named " + Quote(name));
            return nullptr;
        }
        // Checked before returning because Reference assigns what it gets without a further test.
        if (!r.Accepts(it->second)) {
            Fail(path,
                 "record " + Quote(name) + " is a " + it->second->TypeName() + ", expected a " + TargetTypeName(r));
            return nullptr;
        }
        return it->second;
    }

    GameObject* FindObjectAt(std::string_view s, const std::string& text, const std::string& path, std::string& what) {
        // A context without roots, as for a record, has no tree to search, so it gets a message
        // that says which forms work there.
        if (ctx_.roots.empty()) {
            Fail(path, "a path " + Quote(text) + " needs an object tree; records name prefab:NAME or record:NAME");
            return nullptr;
        }
        // Drops the leading slash, since FindPath expects the root's name first.
        GameObject* go = FindPath(s.substr(1));
        if (!go) {
            Fail(path, "no object at " + Quote(s) + " in this file");
            return nullptr;
        }
        what = "object " + Quote(s);
        return go;
    }

    Object* PickComponent(GameObject& go, std::string_view typeName, const std::string& what, RefBase& r,
                          const std::string& path) {
        const TypeInfo* t = TypeRegistry::Find(typeName);
        Component* found = nullptr;
        // Tested before the registry result, so Transform works here whether or not it is
        // registered.
        if (typeName == "Transform") {
            found = go.transform();
        } else if (!t || t->kind != TypeKind::Component) {
            Fail(path, "unknown component type " + Quote(typeName));
            return nullptr;
        } else {
            // With several components of the type, the first in the object's order wins.
            for (const auto& c : go.components())
                if (t->isInstance && t->isInstance(c.get())) {
                    found = c.get();
                    break;
                }
        }
        if (!found) {
            Fail(path, what + " has no " + std::string(typeName) + " component");
            return nullptr;
        }
        // The named component exists but can still be of a type the field does not take, which is
        // a different mistake from a missing one and gets its own message.
        if (!r.Accepts(found)) {
            Fail(path, what + "#" + std::string(typeName) + " is not a " + TargetTypeName(r));
            return nullptr;
        }
        return found;
    }

    Object* PickAccepted(GameObject& go, const std::string& what, RefBase& r, const std::string& path) {
        // The object itself comes before its components, so a field that takes a GameObject gets
        // the object. Otherwise the first component accepted is used; "#Type" is the way to choose
        // another.
        if (r.Accepts(&go)) return &go;
        for (const auto& c : go.components())
            if (r.Accepts(c.get())) return c.get();
        std::string target = TargetTypeName(r);
        Fail(path, what + " is not a " + target + " and has no " + target + " component");
        return nullptr;
    }

    ErrorList& errors_;
    const LoadNames& names_;
    const TreeContext& ctx_;
    const std::string& typeName_;
    std::string ownerName_;
    const TypeRules* rules_;
    const Json* object_;
    const Json* single_;
    std::string path_;
    std::string fieldPath_;
    std::vector<std::string> visited_;
};

}  // namespace

bool ReadNumber(const Json& v, float& out, std::string& why) {
    if (!v.is_number()) {
        why = std::string("expected a number, got ") + KindOf(v);
        return false;
    }
    double d = v.get<double>();
    auto f = static_cast<float>(d);
    // A value such as 1e40 is finite as a double but not as a float, so both are tested. out is
    // left alone on failure.
    if (!std::isfinite(d) || !std::isfinite(f)) {
        why = "expected a number a float can hold, got " + Num(d);
        return false;
    }
    out = f;
    return true;
}

bool ReadVec2(const Json& v, Vec2& out, std::string& why) {
    float f[2];
    if (!ReadFloats(v, 2, f, "[x, y]", why)) return false;
    out = Vec2(f[0], f[1]);
    return true;
}

bool ReadVec3(const Json& v, Vec3& out, std::string& why) {
    float f[3];
    if (!ReadFloats(v, 3, f, "[x, y, z]", why)) return false;
    out = Vec3(f[0], f[1], f[2]);
    return true;
}

// Takes three angles in degrees or a quaternion, told apart by the length of the array. A
// quaternion need not be normalised in the JSON: [0, 0, 0, 2] has length 2 and is stored with w =
// 1.
bool ReadRotation(const Json& v, Quat& out, std::string& why) {
    static const char* kShape = "a rotation [x, y, z] in degrees or a quaternion [x, y, z, w]";
    if (v.is_array() && v.size() == 3) {
        float f[3];
        if (!ReadFloats(v, 3, f, kShape, why)) return false;
        out = Rotations::Euler(Vec3(f[0], f[1], f[2]));
        return true;
    }
    if (v.is_array() && v.size() == 4) {
        float f[4];
        if (!ReadFloats(v, 4, f, kShape, why)) return false;
        double sum = 0;
        // Summed in double, because the square of a large float would overflow a float.
        for (float c : f) sum += static_cast<double>(c) * static_cast<double>(c);
        double len = std::sqrt(sum);
        // Guards the division below; a quaternion this close to zero has no usable direction.
        if (!(len > 1e-6)) {
            why = "a quaternion needs a length above zero";
            return false;
        }
        auto unit = [len](float c) { return static_cast<float>(static_cast<double>(c) / len); };
        // The JSON order is x, y, z, w, but the constructor takes w first.
        out = Quat(unit(f[3]), unit(f[0]), unit(f[1]), unit(f[2]));
        return true;
    }
    why = std::string("expected ") + kShape + ", got " +
          (v.is_array() ? "an array of " + std::to_string(v.size()) : KindOf(v));
    return false;
}

std::string TargetTypeName(const RefBase& r) {
    // The registered name is preferred because it is the one content uses for the type; other
    // types fall back to a name made from the C++ type.
    if (const TypeInfo* t = TypeRegistry::Find(std::type_index(r.TargetType()))) return t->name;
    return ReadableTypeName(r.TargetType());
}

// Only keys present in obj change the target, so calls for one target can be layered. path is the
// place of obj in its document and is put before the key in messages, while rules are looked up
// from the type itself, hence the empty field path. reserved names the keys the caller handles.
void ReadFields(ErrorList& errors, const LoadNames& names, const TreeContext& ctx, const TypeInfo& type, Object& target,
                const Json& obj, const std::string& path, std::initializer_list<std::string_view> reserved) {
    FieldReader reader(errors, names, ctx, type.name, type.name, ContentRules::Of(type.name), &obj, nullptr, path, "");
    // A type without visitFields has no fields, so any key that is not reserved is then reported.
    if (type.visitFields) type.visitFields(target, reader);
    reader.CheckUnknown(reserved);
}

}  // namespace engine::content
