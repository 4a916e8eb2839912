/*
 * Finds out whether the settings and save tables have the shape the store can write to, and
 * rebuilds those that do not. Look only reads: it fills a Survey whose names list is what Rebuild
 * takes, or stops with a damage text when a column is missing. Rebuild copies each table's rows
 * into a new keyed table and renames that into place, with all the named tables in one
 * transaction. Tables that do not exist are passed over, so running the Schema statements is what
 * brings them into being.
 */
#include "engine/store/sqlite_table_shape.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace engine::sqlite_table_shape {

namespace {

// toupper is undefined for negative values, so each character goes through unsigned char first.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string Text(sqlite3_stmt* s, int column) {
    // An SQL NULL comes back as a null pointer, from which no string can be built; it becomes an
    // empty text.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return t ? t : "";
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // Written on failure only, so a reason stored by an earlier call survives a later success.
    if (rc != SQLITE_OK) error = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

}  // namespace

const char* Schema() {
    return "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value);"
           "CREATE TABLE IF NOT EXISTS save(key TEXT PRIMARY KEY NOT NULL, value);";
}

Survey Look(sqlite3* db) {
    Survey out;
    for (const char* name : {"settings", "save"}) {
        std::string type;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) type = Text(s, 0);
        }
        sqlite3_finalize(s);
        if (type.empty()) continue;  // missing: the schema creates it

        bool hasKey = false, hasValue = false, keyed = false;
        int keyColumns = 0;
        const std::string info = std::string("PRAGMA table_info(") + name + ")";
        if (sqlite3_prepare_v2(db, info.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const std::string column = Text(s, 1);
                // Column 5 is 0 outside the primary key, else the column's place in it, counted
                // from 1.
                const int pk = sqlite3_column_int(s, 5);
                if (pk > 0) ++keyColumns;
                if (column == "key") {
                    hasKey = true;
                    keyed = pk == 1 && Upper(Text(s, 2)) == "TEXT";
                } else if (column == "value") {
                    hasValue = true;
                }
            }
        }
        sqlite3_finalize(s);
        if (!hasKey || !hasValue) {
            out.damage = std::string("table ") + name + " has no " + (hasKey ? "value" : "key") + " column";
            return out;
        }
        // A key over (key, value) gives key pk 1 but keyColumns 2. It would allow two rows with
        // the same key, so that table is rebuilt too.
        if (type == "table" && keyed && keyColumns == 1) continue;
        out.names.push_back(name);
        out.toRebuild.push_back(std::string(name) + (type == "table" ? " (no key)" : " (a " + type + ")"));
    }
    return out;
}

bool Rebuild(sqlite3* db, const std::vector<std::string>& names, std::string& error) {
    // IMMEDIATE takes the write lock at once, so a database that cannot be written fails here,
    // before anything has changed.
    if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
    for (const std::string& name : names) {
        std::string type;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) type = Text(s, 0);
        }
        sqlite3_finalize(s);
        // Rows in the order they were written, so the last value of a key wins;
        // a view or a table without row ids gives its own order.
        const std::string copy =
            "INSERT INTO store_rebuilt(key, value) SELECT key, value FROM \"" + name + "\" WHERE key IS NOT NULL";
        // For rows a=1 then a=2 the second insert conflicts and overwrites, leaving a=2.
        const std::string upsert = " ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        std::string ignored;
        // The first failing step stops the chain. If ordering by rowid is refused, the copy runs
        // again without it, and only that second failure is reported. The old table has to go
        // before the rename, since its name must be free.
        const bool ok = Exec(db, "CREATE TABLE store_rebuilt(key TEXT PRIMARY KEY NOT NULL, value)", error) &&
                        (Exec(db, copy + " ORDER BY rowid" + upsert, ignored) || Exec(db, copy + upsert, error)) &&
                        Exec(db, (type == "view" ? "DROP VIEW \"" : "DROP TABLE \"") + name + "\"", error) &&
                        Exec(db, "ALTER TABLE store_rebuilt RENAME TO \"" + name + "\"", error);
        if (!ok) {
            // The rollback reports into ignored, so error keeps the reason of the step that
            // failed.
            Exec(db, "ROLLBACK", ignored);
            return false;
        }
    }
    if (Exec(db, "COMMIT", error)) return true;
    // A commit that fails can leave the transaction open; without the rollback the next BEGIN on
    // this connection would fail.
    std::string ignored;
    Exec(db, "ROLLBACK", ignored);
    return false;
}

}  // namespace engine::sqlite_table_shape
