/*
 * Builds the copies of a save that are used in place of the file or kept beside it. ReadCopy opens
 * the file, or a temporary copy of it and its log, and passes the connection to OpenMemory, which
 * copies every page into memory and reshapes the tables there, so the source keeps its own shape.
 * ReadCopy then checks the result before handing it out. The caller owns the returned connection
 * and must close it. KeepCopy instead writes a whole database to disk under an unused name.
 */
#include "engine/store/sqlite_copies.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/store/file_set_aside.h"
#include "engine/store/sqlite_table_shape.h"

namespace engine::sqlite_copies {
namespace fs = std::filesystem;

namespace {
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

sqlite3* OpenMemory(sqlite3* source) {
    sqlite3* mem = nullptr;
    if (sqlite3_open(":memory:", &mem) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, so it is closed here too.
        sqlite3_close(mem);
        return nullptr;
    }
    if (source) {
        sqlite3_backup* b = sqlite3_backup_init(mem, "main", source, "main");
        // -1 copies all pages in one step. Only SQLITE_DONE means a whole copy; a busy or locked
        // source ends in nullptr.
        const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) {
            sqlite3_close(mem);
            return nullptr;
        }
        const sqlite_table_shape::Survey shape = sqlite_table_shape::Look(mem);
        std::string ignored;
        if (!shape.damage.empty()) {
            sqlite3_close(mem);
            return nullptr;
        }
        // With no names reported there is nothing to rebuild, and the schema below is run on the
        // copy as it is.
        if (!shape.names.empty() && !sqlite_table_shape::Rebuild(mem, shape.names, ignored)) {
            sqlite3_close(mem);
            return nullptr;
        }
    }
    Exec(mem, sqlite_table_shape::Schema());
    return mem;
}

// A read-only look at the file, copied into memory and checked: in place;
// else, for a log that needs an index the folder cannot hold, from a copy of
// the two in a temporary folder. When a foreign side file could not be set
// aside, the file alone, ignoring its side files (never for a lock: the file
// under another program's lock may be half written).
sqlite3* ReadCopy(const fs::path& file, const char* vfs, int busyTimeoutMs, bool sideFilesClear) {
    const auto copyOf = [&](const std::string& name, int flags, const char* layer) -> sqlite3* {
        sqlite3* src = nullptr;
        sqlite3* mem = nullptr;
        if (sqlite3_open_v2(name.c_str(), &src, flags, layer) == SQLITE_OK) {
            // Set before the backup starts, so that a source locked by another program is waited
            // for up to this long.
            sqlite3_busy_timeout(src, busyTimeoutMs);
            mem = OpenMemory(src);
        }
        sqlite3_close(src);
        if (!mem) return nullptr;
        sqlite3_stmt* s = nullptr;
        // integrity_check answers with a single row "ok" for a sound database; otherwise its first
        // row describes a problem, and the copy is dropped.
        bool sound = sqlite3_prepare_v2(mem, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
                     sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) &&
                     std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") == 0;
        sqlite3_finalize(s);
        if (!sound) {
            sqlite3_close(mem);
            return nullptr;
        }
        return mem;
    };
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    if (sideFilesClear) {
        if (sqlite3* mem = copyOf(file.string(), SQLITE_OPEN_READONLY, vfs)) return mem;
        const fs::path wal = file.string() + "-wal";
        if (fs::exists(wal, ec)) {
            std::string tmpl = (fs::temp_directory_path(ec) / "copters-save-XXXXXX").string();
            if (!ec && ::mkdtemp(tmpl.data())) {
                const fs::path tmp = tmpl;
                sqlite3* mem = nullptr;
                // The log must be named after the copied database, "save.db-wal" for "save.db", or
                // SQLite would not find it. The copy is opened for writing so that the log's index
                // can be created in the temporary folder.
                if (fs::copy_file(file, tmp / "save.db", ec) && fs::copy_file(wal, tmp / "save.db-wal", ec))
                    mem = copyOf((tmp / "save.db").string(), SQLITE_OPEN_READWRITE, nullptr);
                // The folder can go already: the data is in memory and copyOf has closed its
                // connection.
                fs::remove_all(tmp, ec);
                if (mem) return mem;
            }
        }
        // Stops here rather than trying the immutable read below, which would leave out whatever
        // the log holds.
        return nullptr;
    }
    // "immutable": the file as it stands, no lock, no log, no journal.
    std::string uri = "file:";
    for (const char c : file.string()) {
        // These characters have a meaning in a URI, so they are written as hex: "a#1.db" becomes
        // "a%231.db". A bare '?' would start the parameters early.
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    return copyOf(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
}

bool KeepCopy(sqlite3* db, const fs::path& file, fs::path& kept) {
    const std::string base = file.string() + ".before-rebuild-" + file_set_aside::Stamp();
    for (int n = 1; n < 1000; ++n) {
        kept = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        std::error_code ec;
        // A name that is taken, or cannot be checked, is passed over for the next number.
        if (fs::exists(kept, ec) || ec) continue;
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(s, 1, kept.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(s);
        }
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE) return true;
        // Clears away a half-written copy. No other number is tried, as the name was free and the
        // failure lies elsewhere.
        fs::remove(kept, ec);
        return false;
    }
    return false;
}

}  // namespace engine::sqlite_copies
