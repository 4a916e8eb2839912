/*
 * Keeps one process-wide table of field rules by type name, filled through chained calls on
 * TypeRules. For creates a type's entry on demand, while Of only looks and gives nullptr when
 * there is none. Each setter touches its own part of the field's FieldRule, so different rules on
 * one field add up.
 */
#include "engine/content/content_rules.h"

namespace engine {
namespace {
std::map<std::string, TypeRules, std::less<>>& AllRules() {
    static std::map<std::string, TypeRules, std::less<>> rules;
    return rules;
}
}  // namespace

TypeRules& TypeRules::Range(std::string field, double min, double max) {
    FieldRule& r = fields_[std::move(field)];
    r.hasRange = true;
    r.min = min;
    r.max = max;
    return *this;
}

TypeRules& TypeRules::PerLevel(std::string field) {
    fields_[std::move(field)].perLevel = true;
    return *this;
}

TypeRules& TypeRules::SetsLevelCount(std::string field) {
    fields_[std::move(field)].setsLevelCount = true;
    return *this;
}

TypeRules& TypeRules::PerLevel(std::string field, size_t entries) {
    fields_[std::move(field)].minEntries = entries;
    return *this;
}

TypeRules& TypeRules::Required(std::string field) {
    fields_[std::move(field)].required = true;
    return *this;
}

TypeRules& TypeRules::TargetHas(std::string field, std::string componentType, bool inChildren) {
    // Repeated calls add needs to the field, where a second Range replaces the first.
    fields_[std::move(field)].targetNeeds.push_back({std::move(componentType), inChildren});
    return *this;
}

TypeRules& TypeRules::NameFrom(std::string field, std::string recordType, std::string recordField) {
    fields_[std::move(field)].namedIn.push_back({std::move(recordType), std::move(recordField)});
    return *this;
}

// True when a rule other than a range is present; a type with only Range rules gives false.
bool TypeRules::ChecksFinishedObjects() const {
    for (const auto& [field, r] : fields_)
        if (r.required || r.minEntries > 0 || r.perLevel || r.setsLevelCount || !r.targetNeeds.empty() ||
            !r.namedIn.empty())
            return true;
    return false;
}

const FieldRule* TypeRules::Find(std::string_view fieldPath) const {
    auto it = fields_.find(fieldPath);
    return it == fields_.end() ? nullptr : &it->second;
}

bool TypeRules::Covers(std::string_view fieldPath) const {
    // Keys are sorted, so those sharing the prefix sit together and the first that does not ends
    // the search. For "speed", the key "speed.max" matches through the dot, while "speedy" shares
    // the prefix but is passed over.
    for (auto it = fields_.lower_bound(fieldPath); it != fields_.end(); ++it) {
        std::string_view key = it->first;
        if (key.substr(0, fieldPath.size()) != fieldPath) break;
        if (key.size() == fieldPath.size() || key[fieldPath.size()] == '.') return true;
    }
    return false;
}

TypeRules& ContentRules::For(std::string_view typeName) {
    auto& all = AllRules();
    auto it = all.find(typeName);
    // Map nodes do not move, so the returned reference stays valid as other types are added, until
    // Clear.
    if (it == all.end()) it = all.emplace(std::string(typeName), TypeRules{}).first;
    return it->second;
}

const TypeRules* ContentRules::Of(std::string_view typeName) {
    auto& all = AllRules();
    auto it = all.find(typeName);
    return it == all.end() ? nullptr : &it->second;
}

std::vector<std::string> ContentRules::TypeNames() {
    std::vector<std::string> out;
    for (const auto& [name, rules] : AllRules()) out.push_back(name);
    return out;
}

void ContentRules::Clear() { AllRules().clear(); }

}  // namespace engine
