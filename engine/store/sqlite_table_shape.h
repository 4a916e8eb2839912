#pragma once
// The shape the store needs of its two tables, settings and save: a table
// keyed by a text key (so a write replaces the one value of its key) with a
// value column. A hand edit can leave a table without its key (duplicate
// rows), or a view in its place; every write would then fail. Such a table is
// rebuilt keeping the last value of each key. One that lacks a key or value
// column holds nothing the store can read: the file counts as damaged.
#include <string>
#include <vector>

struct sqlite3;

namespace engine::sqlite_table_shape {

struct Survey {
    std::vector<std::string> toRebuild;  // "settings (a view)", by table
    std::vector<std::string> names;      // the tables to rebuild
    std::string damage;                  // non-empty: no key or value column
};

Survey Look(sqlite3* db);
// Rebuilds the named tables in one transaction; false (with the reason, the
// database as it was) when it cannot.
bool Rebuild(sqlite3* db, const std::vector<std::string>& names, std::string& error);
// The tables as the store creates them, when missing.
const char* Schema();

}  // namespace engine::sqlite_table_shape
