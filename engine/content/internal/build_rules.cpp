// The content rules checked against the fields they name, so a misspelt rule
// cannot switch its check off without a word.
#include "engine/content/internal/build_state.h"

#include <memory>

#include "engine/content/content_rules.h"

namespace engine::content::build {

namespace {

// What kind of value each field path of a type holds, read off a fresh instance,
// so rules can be checked against the fields they name.
class FieldKinds final : public FieldVisitor {
public:
    // Each kind is its own bit because one path can hold several. A list of numbers is marked
    // kList by List and kNumber by its element, giving 3, so both a range rule and a per-level
    // rule may name it.
    enum : unsigned { kNumber = 1, kList = 2, kRef = 4, kOther = 8, kText = 16 };
    using Map = std::map<std::string, unsigned, std::less<>>;

    // With element set, the value visited is a list entry: it has no name of its own and goes by
    // the prefix alone. The depth counts the lists and structs entered so far.
    FieldKinds(Map& kinds, std::string prefix, bool element, int depth)
        : kinds_(kinds), prefix_(std::move(prefix)), element_(element), depth_(depth) {}

    void Bool(const char* n, bool&) override { Mark(n, kOther); }
    void Int(const char* n, int32_t&) override { Mark(n, kNumber); }
    void Float(const char* n, float&) override { Mark(n, kNumber); }
    void String(const char* n, std::string&) override { Mark(n, kText); }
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
        // A list in a fresh instance may be empty, and then there is no entry to show what it
        // holds. One is added for the visit; it changes the sample alone, which is thrown away
        // after the check.
        if (l.Size() == 0) l.Resize(1);
        // Entries add no index to the path. For a list "materials" of structs with a text "name",
        // the entry marks "materials" again and its field becomes "materials.name", the form in
        // which rules name it.
        FieldKinds element(kinds_, p, true, depth_ + 1);
        l.VisitElement(0, "", element);
    }
    void Struct(const char* n, StructAccess& s) override {
        std::string p = Mark(n, kOther);
        // The struct's own path is marked before this stop, so it is known even where its fields
        // are no longer visited.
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

}  // namespace

// A misspelt rule would switch its check off without a word.
void Builder::CheckRules() {
    for (const std::string& typeName : ContentRules::TypeNames()) {
        const TypeInfo* type = TypeRegistry::Find(typeName);
        const TypeRules* rules = ContentRules::Of(typeName);
        // Fields can only be read off an instance, so a type that cannot be created or visited has
        // nothing to compare its rules with.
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
            // The tests from here on are independent: one rule may ask for several kinds, and each
            // kind its field lacks gives its own error.
            if (rule.hasRange && !(k & FieldKinds::kNumber))
                Err("content rules", where, "a range rule needs a number field");
            if ((rule.minEntries > 0 || rule.perLevel || rule.setsLevelCount) && !(k & FieldKinds::kList))
                Err("content rules", where, "a per-level rule needs a list field");
            if ((rule.required || !rule.targetNeeds.empty()) && !(k & FieldKinds::kRef))
                Err("content rules", where, "a reference rule needs a reference field");
            if (!rule.namedIn.empty() && !(k & FieldKinds::kText))
                Err("content rules", where, "a name rule needs a text field");
            for (const FieldRule::NamedIn& n : rule.namedIn) {
                const TypeInfo* record = TypeRegistry::Find(n.recordType);
                if (!record || record->kind != TypeKind::Record) {
                    Err("content rules", where, "the names come from an unknown record type " + Quote(n.recordType));
                    continue;
                }
                if (!record->create || !record->visitFields) continue;
                // The names come from another type, so that type needs its own sample and its own
                // map of kinds.
                std::unique_ptr<Object> r = record->create();
                FieldKinds::Map recordKinds;
                FieldKinds collectRecord(recordKinds, "", false, 0);
                record->visitFields(*r, collectRecord);
                auto named = recordKinds.find(n.recordField);
                // Paths here are built as NameCollector builds them in Validate. A list of plain
                // texts "tags" is marked kList and kText, 17 in all, so "tags" is accepted as a
                // source of names.
                if (named == recordKinds.end() || !(named->second & FieldKinds::kText))
                    Err("content rules", where,
                        n.recordType + " has no text field " + Quote(n.recordField) + " to take the names from");
            }
        }
    }
}

}  // namespace engine::content::build
