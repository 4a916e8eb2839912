#pragma once
// Internal to the store module: the key-value tables the facades read and
// write, served by the current StoreBackend (opened on first use).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/store/store_backend.h"

namespace engine::store_detail {

using Table = StoreTable;
using Stored = StoredValue;

Stored Read(Table table, std::string_view key);
void WriteInt(Table table, std::string_view key, std::int64_t value);
void WriteText(Table table, std::string_view key, std::string_view value);
bool Has(Table table, std::string_view key);
void Erase(Table table, std::string_view key);

// A stored integer as a 32-bit value; outside that range (a hand-edited file)
// it warns, naming the file and key, and gives def.
int ToInt32(Table table, std::string_view key, const Stored& stored, int def);

}  // namespace engine::store_detail
