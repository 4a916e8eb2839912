// The per-field checks that need the finished objects.
#include "engine/content/internal/build_state.h"

#include <map>
#include <optional>
#include <set>

#include "engine/content/content_rules.h"
#include "engine/core/transform.h"

namespace engine::content::build {

namespace {

// The walk uses its own stack and starts with the object itself, so a component on it counts
// whether or not children are included. A type without isInstance matches nothing.
bool HasComponent(GameObject* go, const TypeInfo& t, bool inChildren) {
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (const auto& c : g->components())
            if (t.isInstance && t.isInstance(c.get())) return true;
        // The first object popped is go, so stopping here limits the search to its own components.
        if (!inChildren) return false;
        for (Transform* child : g->transform()->children()) stack.push_back(child->gameObject());
    }
    return false;
}

// The names records list at one field path ("materials.name"), for name rules.
struct NameTable {
    // Set once a record of the type is visited, even if it lists no names. It decides which
    // message a bad name gets: no record to look in, or records that lack the name.
    bool anyRecord = false;
    std::set<std::string, std::less<>> names;
    bool reportedNone = false;  // a missing record is said once, at its first use
};
using NameTables = std::map<std::pair<std::string, std::string>, NameTable>;

// Gathers the texts at one field path of a record, entering just the lists and structs on the way
// there. For "materials.name" it enters "materials", visits each entry under that same path, and
// adds each entry's "name" to one shared set.
class NameCollector final : public ReferenceVisitor {
public:
    NameCollector(std::set<std::string, std::less<>>& out, std::string_view wanted, std::string prefix, bool element)
        : out_(out), wanted_(wanted), prefix_(std::move(prefix)), element_(element) {}
    void String(const char* name, std::string& v) override {
        if (PathOf(name) == wanted_) out_.insert(v);
    }
    void Reference(const char*, RefBase&) override {}
    void List(const char* name, ListAccess& l) override {
        const std::string p = PathOf(name);
        if (!Leads(p)) return;
        for (size_t i = 0; i < l.Size(); ++i) {
            NameCollector element(out_, wanted_, p, true);
            l.VisitElement(i, "", element);
        }
    }
    void Struct(const char* name, StructAccess& s) override {
        const std::string p = PathOf(name);
        if (!Leads(p)) return;
        NameCollector inner(out_, wanted_, p, false);
        s.VisitFields(inner);
    }

private:
    std::string PathOf(const char* name) const {
        if (element_) return prefix_;
        return prefix_.empty() ? std::string(name) : prefix_ + "." + name;
    }
    // True if p is the wanted path or a part of it that ends at a dot: "materials" leads to
    // "materials.name", but "mat" does not, as an "e" follows. Equality counts too, so that a list
    // of plain texts is entered. The index is in range because a matching p of another length must
    // be shorter.
    bool Leads(std::string_view p) const {
        return wanted_.substr(0, p.size()) == p && (wanted_.size() == p.size() || wanted_[p.size()] == '.');
    }
    std::set<std::string, std::less<>>& out_;
    // A view, so the string behind it must outlive the collector; Validate passes a key of its
    // names map.
    std::string_view wanted_;
    std::string prefix_;
    bool element_;
};

// The length of the list at one top-level field, for the level count.
class ListSizer final : public ReferenceVisitor {
public:
    explicit ListSizer(std::string_view wanted) : wanted_(wanted) {}
    void Reference(const char*, RefBase&) override {}
    void List(const char* name, ListAccess& l) override {
        if (name == wanted_) size = l.Size();
    }
    void Struct(const char*, StructAccess&) override {}
    // Stays empty if no list of that name is visited, which Validate tells apart from a list of
    // length 0.
    std::optional<size_t> size;

private:
    std::string_view wanted_;
};

// The per-field checks that need the finished objects: set references, list
// lengths, what a referenced template carries, names that records list.
class Validator final : public ReferenceVisitor {
public:
    struct Env {
        ErrorList& errors;
        const TypeRules& rules;
        const std::unordered_map<const GameObject*, std::string>& templateNames;
        // Shared by the checks of all objects, so reportedNone, once set, silences later uses in
        // other files as well.
        NameTables& names;
        // The number of levels, and where it comes from, for per-level lists.
        size_t levelCount = kLevelCount;
        std::string levelCountFrom;
    };

    void String(const char* name, std::string& value) override {
        const FieldRule* rule = env_.rules.Find(FieldPathOf(name));
        // An empty text counts as naming nothing and is accepted.
        if (!rule || rule->namedIn.empty() || value.empty()) return;
        Location at = Locate(name);
        if (env_.errors.HasAt(*at.file, at.path)) return;
        // Each source is checked separately: with two of them, the value must be in both tables,
        // and each one that lacks it adds an error.
        for (const FieldRule::NamedIn& n : rule->namedIn) {
            NameTable& table = env_.names[{n.recordType, n.recordField}];
            if (!table.anyRecord) {
                if (!table.reportedNone)
                    env_.errors.Add(*at.file, at.path,
                                    "names " + Quote(value) + ", but no " + n.recordType +
                                        " record in records/ lists any names (" + n.recordField +
                                        "); later uses are not reported");
                table.reportedNone = true;
            } else if (!table.names.count(value)) {
                std::string known;
                size_t shown = 0;
                for (const std::string& k : table.names) {
                    // Eight names are shown. The count is 8 when a ninth is reached, which adds
                    // the dots and stops; exactly eight names get no dots.
                    if (shown++ == 8) {
                        known += ", ...";
                        break;
                    }
                    known += (known.empty() ? "" : ", ") + k;
                }
                env_.errors.Add(*at.file, at.path,
                                "no " + n.recordType + " record lists a name " + Quote(value) + " (" + n.recordField +
                                    " has: " + known + ")");
            }
        }
    }

    // Top level: each field is reported where content last set it, else at the component.
    Validator(Env& env, const std::vector<FieldSource>* sources) : env_(env), sources_(sources) {}
    // Below the top level the sources are no longer consulted: file and path were settled by the
    // list or struct that was entered. The path says where the value is in the content, the field
    // path which rule applies.
    Validator(Env& env, const std::string* file, std::string path, std::string fieldPath, bool element)
        : env_(env), file_(file), path_(std::move(path)), fieldPath_(std::move(fieldPath)), element_(element) {}

    void Reference(const char* name, RefBase& r) override {
        std::string fp = FieldPathOf(name);
        const FieldRule* rule = env_.rules.Find(fp);
        if (!rule) return;
        Location at = Locate(name);
        // A value that could not be read is reported once, not again as missing.
        if (env_.errors.HasAt(*at.file, at.path)) return;
        // Only an unset reference is an error here; one that is set but yields no object passes on
        // and ends quietly at the null test below.
        if (rule->required && !r.IsSet()) {
            env_.errors.Add(*at.file, at.path, "must be set: a reference to " + TargetTypeName(r));
            return;
        }
        Object* target = r.GetObject();
        GameObject* go = dynamic_cast<GameObject*>(target);
        // A reference to a component is judged by the object that carries it. Targets that are
        // neither, such as records, have no components to check.
        if (auto* c = dynamic_cast<Component*>(target)) go = c->gameObject();
        if (!go) return;
        for (const FieldRule::Needs& need : rule->targetNeeds) {
            const TypeInfo* t = TypeRegistry::Find(need.component);
            // CheckRules does not look at these component names, so a wrong one is reported at the
            // field whose target was to be checked.
            if (!t || t->kind != TypeKind::Component) {
                env_.errors.Add(*at.file, at.path,
                                "the rule for this field names an unknown component type " + Quote(need.component));
                continue;
            }
            if (!HasComponent(go, *t, need.inChildren))
                env_.errors.Add(*at.file, at.path,
                                Describe(go) + " has no " + need.component + " component" +
                                    (need.inChildren ? " on it or below it" : ""));
        }
    }

    void List(const char* name, ListAccess& l) override {
        std::string fp = FieldPathOf(name);
        // Covers may accept a list that has no rule of its own, hence the null tests on rule
        // below; its entries are still visited for the rules on their fields.
        if (!env_.rules.Covers(fp)) return;
        Location at = Locate(name);
        if (env_.errors.HasAt(*at.file, at.path)) return;
        const FieldRule* rule = env_.rules.Find(fp);
        if (rule && rule->minEntries > 0 && l.Size() < rule->minEntries)
            env_.errors.Add(*at.file, at.path,
                            "a per-level list needs at least " + std::to_string(rule->minEntries) + " entries, has " +
                                std::to_string(l.Size()));
        // Only too few entries are an error. With a level count of 12, a list of 10 is reported
        // and one of 15 passes.
        if (rule && rule->perLevel && l.Size() < env_.levelCount)
            env_.errors.Add(*at.file, at.path,
                            "a per-level list needs at least " + std::to_string(env_.levelCount) + " entries" +
                                (env_.levelCountFrom.empty() ? "" : " (one per entry of " + env_.levelCountFrom + ")") +
                                ", has " + std::to_string(l.Size()));
        // Entries are checked even if the list is too short. The index goes into the content path
        // alone; the field path stays the same, so one rule serves all entries.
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

    // The last source that contains the field wins, as later ones override earlier ones; if none
    // has it, the first is used. If a definition and an override both set "speed", the error
    // points at the override. The sources must not be empty, because front() is called on them.
    Location Locate(const char* name) const {
        if (element_) return {file_, path_};
        if (!sources_) return {file_, ChildPath(path_, name)};
        const FieldSource* src = &sources_->front();
        for (const FieldSource& s : *sources_)
            if (s.json->contains(name)) src = &s;
        return {src->ctx->file, ChildPath(src->path, name)};
    }

    // Climbs to the root, putting each name in front. For Tip under Arm under a root Gate the path
    // grows from "/Tip" to "/Arm/Tip". If the root is a known template, the text is Arm/Tip of
    // that prefab; otherwise it is the object /Gate/Arm/Tip.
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

}  // namespace

// Runs in steps that build on each other: the rules are checked, then the name tables and the
// level count are completed, and only then are fields validated, since a field may depend on a
// record or component that comes later. The objects' fields must have been read by then.
void Builder::Validate() {
    CheckRules();
    // The names each name rule accepts, from every record of the type that lists them.
    NameTables names;
    // Makes an empty table for each pair of record type and field path that a rule names; rules
    // naming the same pair share one.
    for (const std::string& typeName : ContentRules::TypeNames())
        if (const TypeRules* rules = ContentRules::Of(typeName))
            for (const auto& [field, rule] : rules->fields())
                for (const FieldRule::NamedIn& n : rule.namedIn) names[{n.recordType, n.recordField}];
    for (auto& [key, table] : names)
        for (const RecordDef& r : recordDefs_) {
            if (r.type->name != key.first || !r.type->visitFields) continue;
            table.anyRecord = true;
            NameCollector collect(table.names, key.second, "", false);
            r.type->visitFields(*r.record, collect);
        }
    // The number of levels: the longest list a rule says sets it (a scene has one).
    size_t levelCount = kLevelCount;
    std::string levelCountFrom;
    bool counted = false;
    for (const BuiltComponent& b : built_) {
        const TypeRules* rules = ContentRules::Of(b.type->name);
        if (!rules || !b.type->visitFields) continue;
        for (const auto& [field, rule] : rules->fields()) {
            if (!rule.setsLevelCount) continue;
            ListSizer sizer(field);
            b.type->visitFields(*b.component, sizer);
            // The first list found replaces the default even if it is shorter; after that only a
            // longer one does. Lists of 5, 3 and 8 entries give 5, 5 and 8. On a tie the earlier
            // list stays the one named in messages.
            if (!sizer.size || (counted && *sizer.size <= levelCount)) continue;
            levelCount = *sizer.size;
            levelCountFrom = b.type->name + "." + field;
            counted = true;
        }
    }
    for (const RecordDef& r : recordDefs_) {
        const TypeRules* rules = ContentRules::Of(r.type->name);
        if (!rules || !rules->ChecksFinishedObjects() || !r.type->visitFields) continue;
        // A record has one source, its whole document. Reading doc without a test is possible
        // because CollectRecords adds no record whose file lacks one.
        std::vector<FieldSource> sources{{&*r.file->doc, r.ctx, "", true}};
        Validator::Env env{errors_, *rules, templateNames_, names, levelCount, levelCountFrom};
        Validator v(env, &sources);
        r.type->visitFields(*r.record, v);
    }
    for (const BuiltComponent& b : built_) {
        const TypeRules* rules = ContentRules::Of(b.type->name);
        // A component with no sources was not set by content, so there is no place to report an
        // error at, and Locate needs at least one.
        if (!rules || !rules->ChecksFinishedObjects() || !b.type->visitFields || b.sources.empty()) continue;
        Validator::Env env{errors_, *rules, templateNames_, names, levelCount, levelCountFrom};
        Validator v(env, &b.sources);
        b.type->visitFields(*b.component, v);
    }
}

}  // namespace engine::content::build
