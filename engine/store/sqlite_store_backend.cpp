#include "engine/store/sqlite_store_backend.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using Stored = StoredValue;
using Table = StoreTable;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value);"
    "CREATE TABLE IF NOT EXISTS save(key TEXT PRIMARY KEY NOT NULL, value);";

enum Query { kGet, kPut, kHas, kDel, kQueryCount };

std::string QueryText(Query q, Table t) {
    const std::string name = t == Table::Settings ? "settings" : "save";
    switch (q) {
        case kGet: return "SELECT value FROM " + name + " WHERE key = ?1";
        case kPut:
            return "INSERT INTO " + name + "(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        case kHas: return "SELECT 1 FROM " + name + " WHERE key = ?1";
        default: return "DELETE FROM " + name + " WHERE key = ?1";
    }
}

}  // namespace

struct SqliteStoreBackend::Database {
    sqlite3* handle = nullptr;
    bool persistent = false;
    bool failureLogged = false;  // one error per session is enough for the player's log
    fs::path file;
    sqlite3_stmt* statements[2][kQueryCount] = {};

    ~Database() { CloseHandle(); }

    void FinalizeStatements() {
        for (auto& row : statements)
            for (auto*& s : row) {
                sqlite3_finalize(s);
                s = nullptr;
            }
    }
    void CloseHandle() {
        FinalizeStatements();
        // At rest the save is one plain file again, the log folded into it: a
        // copy of the file alone is whole, and a folder that later turns
        // read-only still reads it (a logged database needs to write beside it).
        if (handle && persistent) sqlite3_exec(handle, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        handle = nullptr;
        persistent = false;
    }
};

namespace {

using Database = SqliteStoreBackend::Database;

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

enum class Probe { Ok, Damaged, Unusable };

struct ProbeResult {
    Probe probe = Probe::Unusable;
    sqlite3* handle = nullptr;
    std::string reason;
};

// Opens the file and makes sure it is a sound database with our tables.
ProbeResult TryOpenFile(const fs::path& file) {
    ProbeResult r;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        r.reason = ErrorText(db, rc);
        sqlite3_close(db);
        return r;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the lock for a moment.
    sqlite3_busy_timeout(db, 2000);
    const auto fail = [&](Probe probe, std::string reason) {
        r.probe = probe;
        r.reason = std::move(reason);
        sqlite3_close(db);
        return r;
    };

    // The first read: a file that is not a database fails here too.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string verdict = text ? text : "";
        sqlite3_finalize(check);
        if (verdict != "ok") return fail(Probe::Damaged, "integrity check: " + verdict.substr(0, verdict.find('\n')));
    } else {
        std::string reason = ErrorText(db, rc);
        sqlite3_finalize(check);
        return fail(IsDamage(rc) ? Probe::Damaged : Probe::Unusable, reason);
    }

    // Write-ahead log with NORMAL sync: a write is in the log, in the system's
    // hands, when the call returns, so a killed or crashed program loses none,
    // and a power cut can at worst lose the last few writes, never the file.
    // The log is synced to disk when it is folded back into the database. Waiting
    // for the disk on every write (a rollback journal with full syncs) cost a
    // millisecond a write, most of a headless level's time.
    char* err = nullptr;
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &err);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &err);
    std::string message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    // A read-only file that already has its tables still serves reads; the
    // first write then moves the session to memory.
    if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_READONLY)
        return fail(IsDamage(rc) ? Probe::Damaged : Probe::Unusable, message);
    r.probe = Probe::Ok;
    r.handle = db;
    return r;
}

// A fresh in-memory database, holding a copy of source when given.
sqlite3* OpenMemory(sqlite3* source) {
    sqlite3* mem = nullptr;
    if (sqlite3_open(":memory:", &mem) != SQLITE_OK) {
        sqlite3_close(mem);
        return nullptr;
    }
    if (source) {
        if (sqlite3_backup* b = sqlite3_backup_init(mem, "main", source, "main")) {
            sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
        }
    }
    sqlite3_exec(mem, kSchema, nullptr, nullptr, nullptr);
    return mem;
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves from to to without ever replacing an existing to.
bool MoveNoReplace(const fs::path& from, const fs::path& to, int& error) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    error = errno;
    if (error == EEXIST) return false;
    // Some file systems have no hard links; the exists check is the best left.
    std::error_code ec;
    if (fs::exists(to, ec) || ec) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = errno;
    return false;
}

// Keeps the damaged file as save.db.damaged-YYYYMMDD-HHMMSS[-N] beside it.
bool SetAside(const fs::path& file, fs::path& kept, std::string& error) {
    const std::string base = file.string() + ".damaged-" + Stamp();
    for (int n = 1; n < 1000; ++n) {
        kept = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        int e = 0;
        if (MoveNoReplace(file, kept, e)) {
            // A leftover journal belongs to the damaged file; beside a new
            // database it would be played back into it.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                const fs::path side = file.string() + suffix;
                std::error_code ec;
                if (!fs::exists(side, ec)) continue;
                int ignored = 0;
                if (!MoveNoReplace(side, kept.string() + suffix, ignored)) fs::remove(side, ec);
            }
            return true;
        }
        if (e != EEXIST) {
            error = std::strerror(e);
            return false;
        }
    }
    error = "too many damaged copies already";
    return false;
}

StoreOpenResult UseMemory(Database& d, const std::string& why) {
    Log::Error("Store: cannot use " + d.file.string() + " (" + why +
               "); settings and progress are kept in memory for this session only");
    d.failureLogged = true;
    d.handle = OpenMemory(nullptr);
    d.persistent = false;
    return StoreOpenResult::InMemory;
}

StoreOpenResult OpenLocked(Database& d, const fs::path& folder) {
    d.CloseHandle();
    d.failureLogged = false;
    d.file = folder / SqliteStoreBackend::kFileName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return UseMemory(d, "cannot create the folder: " + ec.message());

    ProbeResult p = TryOpenFile(d.file);
    if (p.probe == Probe::Unusable) return UseMemory(d, p.reason);
    if (p.probe == Probe::Damaged) {
        fs::path kept;
        std::string error;
        if (!SetAside(d.file, kept, error)) {
            Log::Error("Store: " + d.file.string() + " is damaged (" + p.reason + ") and could not be set aside (" +
                       error + "); left it untouched; settings and progress are kept in memory for this session only");
            d.failureLogged = true;
            d.handle = OpenMemory(nullptr);
            return StoreOpenResult::InMemory;
        }
        Log::Error("Store: " + d.file.string() + " is damaged (" + p.reason + "); kept it as " + kept.string() +
                   " and started from defaults");
        p = TryOpenFile(d.file);
        if (p.probe != Probe::Ok) return UseMemory(d, p.reason);
        d.handle = p.handle;
        d.persistent = true;
        return StoreOpenResult::RecoveredFromDamage;
    }
    d.handle = p.handle;
    d.persistent = true;
    return StoreOpenResult::Opened;
}

sqlite3_stmt* Statement(Database& d, Query q, Table t) {
    if (!d.handle) return nullptr;
    sqlite3_stmt*& s = d.statements[static_cast<int>(t)][q];
    if (!s) {
        const std::string sql = QueryText(q, t);
        if (sqlite3_prepare_v2(d.handle, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            if (!d.failureLogged) {
                Log::Error("Store: " + d.file.string() + " cannot be used (" + sqlite3_errmsg(d.handle) +
                           "); using defaults");
                d.failureLogged = true;
            }
            sqlite3_finalize(s);
            s = nullptr;
        }
    }
    if (s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    return s;
}

void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void ReadFailed(Database& d, int rc) {
    if (d.failureLogged) return;
    Log::Error("Store: could not read " + d.file.string() + " (" + ErrorText(d.handle, rc) + "); using defaults");
    d.failureLogged = true;
}

// Runs a write; if the file refuses it, the session carries on in memory with
// a copy of everything read so far.
template <typename Bind>
void Write(Database& d, Query q, Table t, std::string_view key, Bind&& bindValue) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* s = Statement(d, q, t);
        if (!s) return;
        BindKey(s, key);
        bindValue(s);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE) return;
        if (!d.persistent) {
            if (!d.failureLogged) {
                Log::Error("Store: could not keep a change in memory (" + ErrorText(d.handle, rc) + ")");
                d.failureLogged = true;
            }
            return;
        }
        if (!d.failureLogged) {
            Log::Error("Store: could not save to " + d.file.string() + " (" + ErrorText(d.handle, rc) +
                       "); settings and progress are kept in memory for this session only");
            d.failureLogged = true;
        }
        d.FinalizeStatements();
        sqlite3* file = d.handle;
        d.handle = OpenMemory(file);
        sqlite3_close(file);
        d.persistent = false;
    }
}

}  // namespace

SqliteStoreBackend::SqliteStoreBackend() : db_(std::make_unique<Database>()) {}
SqliteStoreBackend::~SqliteStoreBackend() = default;

StoreOpenResult SqliteStoreBackend::Open(const fs::path& dataFolder) { return OpenLocked(*db_, dataFolder); }

void SqliteStoreBackend::Close() {
    db_->CloseHandle();
    db_->file.clear();
    db_->failureLogged = false;
}

bool SqliteStoreBackend::IsOpen() const { return db_->handle != nullptr; }

bool SqliteStoreBackend::IsPersistent() const { return db_->handle && db_->persistent; }

fs::path SqliteStoreBackend::Location() const { return db_->file; }

StoredValue SqliteStoreBackend::Read(StoreTable table, std::string_view key) {
    Database& d = *db_;
    Stored out;
    sqlite3_stmt* s = Statement(d, kGet, table);
    if (!s) return out;
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER:
                out.kind = Stored::Kind::Integer;
                out.integer = sqlite3_column_int64(s, 0);
                break;
            case SQLITE_TEXT: {
                out.kind = Stored::Kind::Text;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                out.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
                break;
            }
            default: out.kind = Stored::Kind::Other;
        }
    } else if (rc != SQLITE_DONE) {
        ReadFailed(d, rc);
    }
    sqlite3_reset(s);
    return out;
}

bool SqliteStoreBackend::Has(StoreTable table, std::string_view key) {
    Database& d = *db_;
    sqlite3_stmt* s = Statement(d, kHas, table);
    if (!s) return false;
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ReadFailed(d, rc);
    sqlite3_reset(s);
    return rc == SQLITE_ROW;
}

void SqliteStoreBackend::WriteInt(StoreTable table, std::string_view key, std::int64_t value) {
    Write(*db_, kPut, table, key, [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, value); });
}

void SqliteStoreBackend::WriteText(StoreTable table, std::string_view key, std::string_view value) {
    Write(*db_, kPut, table, key, [&](sqlite3_stmt* s) {
        sqlite3_bind_text64(s, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

void SqliteStoreBackend::Erase(StoreTable table, std::string_view key) {
    Write(*db_, kDel, table, key, [](sqlite3_stmt*) {});
}

}  // namespace engine
