/*
 * Stores a material's colours and floats as short name-value lists searched in order, and keeps
 * shared materials in a process-wide library keyed by name. Setting a property overwrites its
 * entry or appends one, so a name occurs at most once per list. The library hands out shared
 * pointers, so a change made through one is seen by everyone holding that material.
 */
#include "engine/render/scene/material.h"

#include <map>

namespace engine {
namespace {
// "_Color" and "_BaseColor" are the same main colour, whichever content uses.
std::string_view Canonical(std::string_view property) {
    // Colour reads and writes both pass through here, so "_Color" is never stored under its own
    // name.
    return property == "_Color" ? std::string_view(Material::kBaseColor) : property;
}
}  // namespace

Material::Material(std::string name, Color color) : name_(std::move(name)) { SetColor(color); }

Color Material::GetColor(const std::string& name) const {
    std::string_view property = Canonical(name);
    for (const auto& [n, c] : colors_)
        if (n == property) return c;
    return Color::Clear();
}

void Material::SetColor(const std::string& name, const Color& c) {
    std::string_view property = Canonical(name);
    for (auto& [n, v] : colors_)
        if (n == property) {
            v = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

float Material::GetFloat(const std::string& property) const {
    for (const auto& [n, v] : floats_)
        if (n == property) return v;
    return 0.0f;
}

void Material::SetFloat(const std::string& property, float value) {
    for (auto& [n, v] : floats_)
        if (n == property) {
            v = value;
            return;
        }
    floats_.emplace_back(property, value);
}

bool Material::HasProperty(const std::string& property) const {
    std::string_view c = Canonical(property);
    for (const auto& [n, v] : colors_)
        if (n == c) return true;
    // Floats have no alias, so they are matched by the name as given.
    for (const auto& [n, v] : floats_)
        if (n == property) return true;
    return false;
}

std::shared_ptr<Material> Material::Clone() const {
    // The constructor's white main colour is overwritten by the copied list. Cloning a clone adds
    // a second " (Instance)".
    auto m = std::make_shared<Material>(name_ + " (Instance)");
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->transparent_ = transparent_;
    return m;
}

namespace {
// The transparent comparator lets Find search by string_view without building a string.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Library() {
    // Never freed: materials are objects, and the object registry may be gone at exit.
    static auto* lib = new std::map<std::string, std::shared_ptr<Material>, std::less<>>();
    return *lib;
}
}  // namespace

std::shared_ptr<Material> MaterialLibrary::Define(const MaterialDesc& desc) {
    auto m = std::make_shared<Material>(desc.name, desc.color);
    m->SetTransparent(desc.transparent);
    // Runs after desc.color is set, so a "_Color" or "_BaseColor" entry in the list wins over it.
    for (const auto& c : desc.colors) m->SetColor(c.name, c.value);
    for (const auto& f : desc.floats) m->SetFloat(f.name, f.value);
    // Replaces the entry only; holders of an earlier material with this name keep the old one.
    Library()[desc.name] = m;
    return m;
}

void MaterialLibrary::Add(std::shared_ptr<Material> material) {
    if (!material) return;
    // The key is the name at this moment; a later SetName does not move the entry.
    Library()[material->Name()] = std::move(material);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : it->second;
}

// Held outside the library, so Clear does not drop it and Find does not see it.
std::shared_ptr<Material> MaterialLibrary::Default() {
    static auto* def = new std::shared_ptr<Material>(std::make_shared<Material>("Default"));
    return *def;
}

std::vector<std::string> MaterialLibrary::Names() {
    std::vector<std::string> out;
    for (const auto& [name, m] : Library()) out.push_back(name);
    return out;
}

void MaterialLibrary::Clear() { Library().clear(); }

}  // namespace engine
