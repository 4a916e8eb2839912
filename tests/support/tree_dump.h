/*
 * Walks each root depth first and collects lines: one for the object, an indented one for each
 * component except the transform, then the same for its children. Component fields are written by
 * FieldDump, a visitor that appends to the line it was given. References are written through
 * TargetOf and PlaceOf as text and are not followed, so objects that point at each other cannot
 * make the walk loop.
 */
#pragma once
// Everything content gives an object tree written out as text: names, switches,
// layers, transforms, components with every reflected field, and references as
// the place of their target (root name, child indices, component index), so two
// builds of the same content can be compared line by line.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/content/record.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace treedump {

// Nine significant digits are enough to tell any two different floats apart, so a difference in
// the last bit still shows. The longest results, such as -1.17549435e-38, fit the buffer easily.
inline std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// "Root/2/0": the root's name, then child indices; the scene's name first.
inline std::string PlaceOf(const engine::GameObject* go) {
    // Built from the leaf upwards, so each index goes in front: for child 0 of the root's child 2,
    // path is "/0" and then "/2/0". Indices rather than names keep siblings of the same name
    // apart.
    std::string path;
    const engine::Transform* t = go->transform();
    while (t->parent()) {
        const auto& siblings = t->parent()->children();
        size_t i = 0;
        while (i < siblings.size() && siblings[i] != t) ++i;
        path = "/" + std::to_string(i) + path;
        t = t->parent();
    }
    const engine::GameObject* root = t->gameObject();
    // A root that is in no scene gets "?" as its scene name, giving for example "?:Root/2/0".
    return (root->scene() ? root->scene()->name() : std::string("?")) + ":" + root->Name() + path;
}

inline std::string TargetOf(engine::Object* o) {
    if (!o) return "null";
    if (auto* go = dynamic_cast<engine::GameObject*>(o)) return PlaceOf(go);
    if (auto* c = dynamic_cast<engine::Component*>(o)) {
        const auto& all = c->gameObject()->components();
        size_t i = 0;
        while (i < all.size() && all[i].get() != c) ++i;
        // The index counts the object's whole component list, including the transform that Dump
        // leaves out, so it can differ from the position among the dumped lines.
        return PlaceOf(c->gameObject()) + "#" + std::to_string(i);
    }
    if (auto* r = dynamic_cast<engine::Record*>(o)) return "record:" + r->Name();
    return "an object of another kind";
}

// Holds a reference to the caller's string, which must outlive the visitor. Values are only read;
// the non-const parameters come from the FieldVisitor interface.
class FieldDump final : public engine::FieldVisitor {
public:
    explicit FieldDump(std::string& out) : out_(out) {}
    void Bool(const char* n, bool& v) override { Put(n, v ? "true" : "false"); }
    void Int(const char* n, int32_t& v) override { Put(n, std::to_string(v)); }
    void Float(const char* n, float& v) override { Put(n, Num(v)); }
    void String(const char* n, std::string& v) override { Put(n, "'" + v + "'"); }
    void Vector2(const char* n, engine::Vec2& v) override { Put(n, Num(v.x) + "," + Num(v.y)); }
    void Vector3(const char* n, engine::Vec3& v) override { Put(n, Num(v.x) + "," + Num(v.y) + "," + Num(v.z)); }
    void Vector4(const char* n, engine::Vec4& v) override {
        Put(n, Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "," + Num(v.w));
    }
    // Written w first, the same order as "turn" on the object's line.
    void Rotation(const char* n, engine::Quat& q) override {
        Put(n, Num(q.w) + "," + Num(q.x) + "," + Num(q.y) + "," + Num(q.z));
    }
    void ColorValue(const char* n, engine::Color& c) override {
        Put(n, Num(c.r) + "," + Num(c.g) + "," + Num(c.b) + "," + Num(c.a));
    }
    void CurveValue(const char* n, engine::Curve& c) override {
        std::string s;
        for (const engine::Keyframe& k : c.keys())
            s += "(" + Num(k.time) + "," + Num(k.value) + "," + Num(k.inTangent) + "," + Num(k.outTangent) + ")";
        Put(n, s);
    }
    // Writes the number and not the enumerator's name.
    void Enum(const char* n, engine::EnumAccess& e) override { Put(n, std::to_string(e.Get())); }
    void Reference(const char* n, engine::RefBase& r) override {
        // Tells a reference that was never set ("unset") from one that is set but yields no object
        // ("null").
        Put(n, r.IsSet() ? TargetOf(r.GetObject()) : "unset");
    }
    void List(const char* n, engine::ListAccess& l) override {
        // The size comes first and the elements have empty names, so a list ints of 4 and 7 reads
        // " ints=[2 =4 =7]".
        Put(n, "[" + std::to_string(l.Size()));
        for (size_t i = 0; i < l.Size(); ++i) l.VisitElement(i, "", *this);
        out_ += "]";
    }
    void Struct(const char* n, engine::StructAccess& s) override {
        // The fields land between the braces through this same visitor, so nesting works to any
        // depth: an empty toy Step reads " step={ cost=0 title='' targets=[0]}".
        Put(n, "{");
        s.VisitFields(*this);
        out_ += "}";
    }

private:
    void Put(const char* n, const std::string& v) { out_ += std::string(" ") + n + "=" + v; }
    std::string& out_;
};

inline void Dump(const engine::GameObject& go, std::vector<std::string>& lines) {
    const engine::Transform* t = go.transform();
    engine::Vec3 p = t->localPosition(), s = t->localScale();
    engine::Quat q = t->localRotation();
    // Active state and transform are the object's own, not combined with its parents', so a change
    // in a parent does not alter the lines of its children.
    lines.push_back(PlaceOf(&go) + " '" + go.Name() + "' active=" + (go.activeSelf() ? "1" : "0") +
                    " layer=" + std::to_string(go.layer()) + " at " + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) +
                    " turn " + Num(q.w) + "," + Num(q.x) + "," + Num(q.y) + "," + Num(q.z) + " scale " + Num(s.x) +
                    "," + Num(s.y) + "," + Num(s.z));
    for (const auto& c : go.components()) {
        // The transform's values are already on the object's line.
        if (c.get() == t) continue;
        std::string line = "  " + std::string(c->Type() ? c->Type()->name : "?") + (c->enabled() ? "" : " (off)");
        // The visitor writes straight into line, so line may be pushed only after the fields have
        // been visited.
        FieldDump d(line);
        // A component without a type or without reflected fields still gets its line, with just
        // the name or "?".
        if (c->Type() && c->Type()->visitFields) c->Type()->visitFields(*c, d);
        lines.push_back(line);
    }
    // Children follow in sibling order, the order PlaceOf counts in.
    for (engine::Transform* child : t->children()) Dump(*child->gameObject(), lines);
}

// Lines follow the order of roots, so two dumps match only if their roots are passed in the same
// order. The pointers must not be null.
inline std::vector<std::string> Dump(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> lines;
    for (const engine::GameObject* root : roots) Dump(*root, lines);
    return lines;
}

}  // namespace treedump
