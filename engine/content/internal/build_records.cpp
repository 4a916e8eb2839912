// records/*.json: each record made by its type; its fields are read once every
// name is known.
#include "engine/content/internal/build_state.h"

namespace engine::content::build {

// Each file goes through a chain of checks; the first one it fails reports one error and skips the
// file, so recordDefs_ holds just the records that were made, each with its type.
void Builder::CollectRecords() {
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
            Err(f.name, t == doc.end() ? "" : "type",
                "a record names its type as a string: {\"type\": TYPE, fields...}");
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
        // The name is claimed before the object is created, so a second file with the same stem is
        // refused even when the first one then fails to be created.
        if (auto [it, fresh] = seen.emplace(f.stem, &f); !fresh) {
            Err(f.name, "", "a record named " + Quote(f.stem) + " is also defined in " + it->second->name);
            continue;
        }
        std::unique_ptr<Object> made = type->create ? type->create() : nullptr;
        auto* rec = dynamic_cast<Record*>(made.get());
        // This catches both a type with no create function, since casting null gives null, and an
        // object that is not a Record, which made still owns and frees.
        if (!rec) {
            Err(f.name, "type", "record type " + Quote(typeName) + " cannot be created");
            continue;
        }
        (void)made.release();  // rec is the same object; the list below owns it from here
        rec->SetName(f.stem);
        out_.records.emplace_back(rec);
        names_.records[f.stem] = rec;
        // The address of f is kept past this loop; files_ is a deque, so adding at its end does
        // not move it.
        recordDefs_.push_back({&f, rec, type, &NewContext(f)});
    }
}

}  // namespace engine::content::build
