/*
 * Forwards each call to the shared store functions with the settings table fixed, and turns a
 * stored value of another kind into the caller's default.
 */
#include "engine/store/settings_store.h"

#include <limits>

#include "engine/store/store_database.h"

namespace engine {
using namespace store_detail;

int SettingsStore::GetInt(std::string_view key, int def) {
    return ToInt32(Table::Settings, key, Read(Table::Settings, key), def);
}

void SettingsStore::SetInt(std::string_view key, int value) { WriteInt(Table::Settings, key, value); }

std::string SettingsStore::GetString(std::string_view key, std::string_view def) {
    Stored s = Read(Table::Settings, key);
    return s.kind == Stored::Kind::Text ? std::move(s.text) : std::string(def);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) { WriteText(Table::Settings, key, value); }

bool SettingsStore::HasKey(std::string_view key) { return Has(Table::Settings, key); }

// Tests kind and range without converting: a stored 2147483648 is an integer but one past the
// largest int, so it gives false, as a text does.
bool SettingsStore::HoldsInt(std::string_view key) {
    const Stored s = Read(Table::Settings, key);
    return s.kind == Stored::Kind::Integer && s.integer >= std::numeric_limits<int>::min() &&
           s.integer <= std::numeric_limits<int>::max();
}

void SettingsStore::DeleteKey(std::string_view key) { Erase(Table::Settings, key); }

}  // namespace engine
