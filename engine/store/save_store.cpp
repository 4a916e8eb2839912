/*
 * Passes progress reads and writes to the shared store functions under Table::Save, with booleans
 * held as the integers 0 and 1.
 */
#include "engine/store/save_store.h"

#include "engine/store/store_database.h"

namespace engine {
using namespace store_detail;

bool SaveStore::GetBool(std::string_view key, bool def) {
    const Stored s = Read(Table::Save, key);
    // Any nonzero integer is true, so a 5 from SetInt counts; a text gives def.
    return s.kind == Stored::Kind::Integer ? s.integer != 0 : def;
}

void SaveStore::SetBool(std::string_view key, bool value) { WriteInt(Table::Save, key, value ? 1 : 0); }

int SaveStore::GetInt(std::string_view key, int def) { return ToInt32(Table::Save, key, Read(Table::Save, key), def); }

void SaveStore::SetInt(std::string_view key, int value) { WriteInt(Table::Save, key, value); }

bool SaveStore::HasKey(std::string_view key) { return Has(Table::Save, key); }

}  // namespace engine
