#include "engine/store/sqlite_store_backend.h"

#include <sqlite3.h>
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/store/file_set_aside.h"
#include "engine/store/sqlite_copies.h"
#include "engine/store/sqlite_side_files.h"
#include "engine/store/sqlite_table_shape.h"

namespace engine {
namespace fs = std::filesystem;
using Stored = StoredValue;
using Table = StoreTable;
using Clock = std::chrono::steady_clock;

namespace {

enum Query { kGet, kPut, kHas, kDel, kQueryCount };

std::string QueryText(Query q, Table t) {
    const std::string name = t == Table::Settings ? "settings" : "save";
    switch (q) {
        case kGet: return "SELECT value FROM " + name + " WHERE key = ?1";
        case kPut:
            return "INSERT INTO " + name +
                   "(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        case kHas: return "SELECT 1 FROM " + name + " WHERE key = ?1";
        default: return "DELETE FROM " + name + " WHERE key = ?1";
    }
}

// Frames a log may reach before it is folded into the file and begun afresh
// (about 4 MB): it keeps the log short and every log starting with its tokens.
constexpr int kFramesPerLog = 1000;
// How long a write during play waits for another program at the most when
// it is not the write itself (folding the log in, trying a refusing file
// again): long enough for a moment's lock, short enough not to stall a frame.
constexpr int kPlayWaitMs = 50;

}  // namespace

struct SqliteStoreBackend::Database {
    // What the session's values come from while they are kept in memory.
    enum class Source {
        File,        // the file itself: writes go to it
        CopyOfFile,  // a copy of what the file held: changes go back to it once it takes them
        Defaults,    // nothing could be read: the file is never written over
    };

    SqliteStoreOptions options;
    sqlite3* handle = nullptr;
    bool persistent = false;
    Source source = Source::File;
    bool failureLogged = false;  // one error per failure is enough for the player's log
    fs::path file;
    sqlite3_stmt* statements[2][kQueryCount] = {};
    // Changes the file has not got yet, by table and key; nullopt is an erase.
    std::map<std::pair<Table, std::string>, std::optional<Stored>> unsaved;
    Clock::time_point lastTry{};
    int walFrames = 0;          // the log's length after this session's last write
    bool logRestarted = false;  // a write of ours began the log afresh
    bool logBegun = false;      // the log holds this session's tokens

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
using Source = Database::Source;

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

bool IsDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

const char* Vfs(const SqliteStoreOptions& o) { return o.vfs.empty() ? nullptr : o.vfs.c_str(); }

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Writes the tokens that tie the log to the file (sqlite_side_files.cpp):
// the file's own token as the log's base, a fresh random one as its own.
// Written into a log begun afresh (after a fold, or by a plain write after
// another copy of the game folded it in whole), they tie it; into a log
// that is going on, which is tied already, they do no harm. False when they
// could not be written: the next write must try again before it goes into a
// log that may be untied.
bool StampLog(sqlite3* db) {
    std::uint32_t base = 0;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        base = static_cast<std::uint32_t>(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    // Not the game's seeded random source: play must not depend on the store.
    static std::mt19937 rng{std::random_device{}()};
    std::uint32_t own = 0;
    while (own == 0 || own == base) own = static_cast<std::uint32_t>(rng());
    const std::string sql =
        "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(static_cast<std::int32_t>(base)) +
        "; PRAGMA user_version = " + std::to_string(static_cast<std::int32_t>(own)) + "; COMMIT;";
    if (Exec(db, sql.c_str())) return true;
    Exec(db, "ROLLBACK");
    return false;
}

// Folds the log into the file, waiting at most waitMs for other readers, and
// writes the tokens: when the fold cannot finish the log goes on as it is,
// and when it finished but could not empty the log, this write is the one
// SQLite begins the next log with.
bool BeginLog(sqlite3* db, int waitMs, int busyTimeoutMs) {
    sqlite3_busy_timeout(db, waitMs);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    return StampLog(db);
}

enum class Probe { Ok, Damaged, Unusable };

struct ProbeResult {
    Probe probe = Probe::Unusable;
    sqlite3* handle = nullptr;
    std::string reason;
    std::string mended;  // a line about rebuilt tables, to log when the file is taken
    bool logBegun = false;
};

// Opens the file and makes sure it is a sound database with our tables, in
// the write-ahead log begun by this session.
ProbeResult TryOpenFile(const fs::path& file, const SqliteStoreOptions& options, int busyTimeoutMs) {
    ProbeResult r;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Vfs(options));
    if (rc != SQLITE_OK) {
        r.reason = ErrorText(db, rc);
        sqlite3_close(db);
        return r;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the lock for a moment.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // The store folds the log in itself, so that every log begins with its tokens.
    sqlite3_wal_autocheckpoint(db, 0);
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

    const sqlite_table_shape::Survey shape = sqlite_table_shape::Look(db);
    if (!shape.damage.empty()) return fail(Probe::Damaged, shape.damage);

    // Write-ahead log with NORMAL sync: a write is in the log, in the system's
    // hands, when the call returns, so a killed or crashed program loses none,
    // and a power cut can at worst lose the last few writes, never the file.
    // The log is synced to disk when it is folded back into the database. Waiting
    // for the disk on every write (a rollback journal with full syncs) cost a
    // millisecond a write, most of a headless level's time.
    char* err = nullptr;
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, &err);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sqlite_table_shape::Schema(), nullptr, nullptr, &err);
    std::string message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    // A read-only file that already has its tables still serves reads; the
    // first write then moves the session to memory.
    const bool readOnly = sqlite3_db_readonly(db, "main") == 1 || (rc & 0xFF) == SQLITE_READONLY;
    if (rc != SQLITE_OK && !readOnly) return fail(IsDamage(rc) ? Probe::Damaged : Probe::Unusable, message);
    r.logBegun = !readOnly && BeginLog(db, busyTimeoutMs, busyTimeoutMs);

    if (!shape.names.empty()) {
        // Every write to such a table fails; rebuilt, it keeps the last value
        // of each key, and the file as it was is kept beside it.
        std::string list;
        for (const std::string& t : shape.toRebuild) list += (list.empty() ? "" : ", ") + t;
        fs::path kept;
        std::string error;
        if (readOnly) return fail(Probe::Unusable, "cannot rebuild " + list + " in a read-only file");
        if (!sqlite_copies::KeepCopy(db, file, kept))
            return fail(Probe::Unusable, "cannot keep a copy before rebuilding " + list);
        if (!sqlite_table_shape::Rebuild(db, shape.names, error))
            return fail(Probe::Unusable, "cannot rebuild " + list + ": " + error);
        r.mended = "Store: " + file.string() + ": rebuilt " + list +
                   " with one value per key, the last written; kept the file as it was as " + kept.string();
    }
    r.probe = Probe::Ok;
    r.handle = db;
    return r;
}

int CountFrames(void* database, sqlite3*, const char*, int frames) {
    Database& d = *static_cast<Database*>(database);
    // Shorter than after our last write: the log was folded in whole (by
    // another copy of the game) and this write began it again.
    if (frames < d.walFrames) d.logRestarted = true;
    d.walFrames = frames;
    return SQLITE_OK;
}

void TakeFile(Database& d, sqlite3* handle, bool logBegun) {
    d.handle = handle;
    d.logBegun = logBegun;
    d.persistent = true;
    d.source = Source::File;
    d.walFrames = 0;
    d.logRestarted = false;
    // Also turns off SQLite's own folding of the log: the store does it (BeginLog).
    sqlite3_wal_hook(handle, CountFrames, &d);
}

void UseMemory(Database& d, const std::string& why) {
    Log::Error("Store: cannot use " + d.file.string() + " (" + why +
               "); settings and progress are kept in memory for this session only");
    d.failureLogged = true;
    d.handle = sqlite_copies::OpenMemory(nullptr);
    d.persistent = false;
    d.source = Source::Defaults;
}

StoreOpenResult OpenLocked(Database& d, const fs::path& folder) {
    d.CloseHandle();
    d.failureLogged = false;
    d.unsaved.clear();
    d.lastTry = Clock::now();
    d.file = folder / SqliteStoreBackend::kFileName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        UseMemory(d, "cannot create the folder: " + ec.message());
        return StoreOpenResult::InMemory;
    }

    const bool sideFilesClear = sqlite_side_files::SetAsideForeign(d.file, true);
    ProbeResult p;
    if (sideFilesClear) p = TryOpenFile(d.file, d.options, d.options.busyTimeoutMs);
    else p.reason = "a file beside it is not its own";
    if (p.probe == Probe::Damaged) {
        fs::path kept;
        std::string error;
        if (!file_set_aside::SetAsideDamaged(d.file, kept, error)) {
            Log::Error("Store: " + d.file.string() + " is damaged (" + p.reason + ") and could not be set aside (" +
                       error + "); left it untouched; settings and progress are kept in memory for this session only");
            d.failureLogged = true;
            d.handle = sqlite_copies::OpenMemory(nullptr);
            d.source = Source::Defaults;
            return StoreOpenResult::InMemory;
        }
        Log::Error("Store: " + d.file.string() + " is damaged (" + p.reason + "); kept it as " + kept.string() +
                   " and started from defaults");
        p = TryOpenFile(d.file, d.options, d.options.busyTimeoutMs);
        if (p.probe != Probe::Ok) {
            UseMemory(d, p.reason);
            return StoreOpenResult::InMemory;
        }
        TakeFile(d, p.handle, p.logBegun);
        return StoreOpenResult::RecoveredFromDamage;
    }
    if (p.probe == Probe::Unusable) {
        // Whatever the file holds is still the player's progress: play from a
        // copy of it, never from defaults that would later be written over it.
        if (sqlite3* copy = sqlite_copies::ReadCopy(d.file, Vfs(d.options), d.options.busyTimeoutMs, sideFilesClear)) {
            Log::Error("Store: cannot write " + d.file.string() + " (" + p.reason +
                       "); playing from what it holds, this session's changes kept in memory until it can be "
                       "written again");
            d.failureLogged = true;
            d.handle = copy;
            d.persistent = false;
            d.source = Source::CopyOfFile;
            return StoreOpenResult::ReadOnly;
        }
        UseMemory(d, p.reason);
        return StoreOpenResult::InMemory;
    }
    if (!p.mended.empty()) Log::Warning(p.mended);
    TakeFile(d, p.handle, p.logBegun);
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

void BindValue(sqlite3_stmt* s, const Stored& v) {
    if (v.kind == Stored::Kind::Integer) sqlite3_bind_int64(s, 2, v.integer);
    else sqlite3_bind_text64(s, 2, v.text.data(), v.text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void ReadFailed(Database& d, int rc) {
    if (d.failureLogged) return;
    Log::Error("Store: could not read " + d.file.string() + " (" + ErrorText(d.handle, rc) + "); using defaults");
    d.failureLogged = true;
}

// Writes the changes kept in memory to the file in one transaction, and
// serves the session from the file again. Quiet when the file still refuses:
// its failure was said when it began.
bool TryFileAgain(Database& d, bool now) {
    if (d.source != Source::CopyOfFile || d.unsaved.empty()) return false;
    const Clock::time_point t = Clock::now();
    if (!now && t - d.lastTry < d.options.retryInterval) return false;
    d.lastTry = t;
    if (!sqlite_side_files::SetAsideForeign(d.file, false)) return false;
    // At the close the full wait for a lock is worth it.
    const int wait = now ? d.options.busyTimeoutMs : std::min(kPlayWaitMs, d.options.busyTimeoutMs);
    ProbeResult p = TryOpenFile(d.file, d.options, wait);
    if (p.probe != Probe::Ok) {
        sqlite3_close(p.handle);
        return false;
    }
    sqlite3* file = p.handle;
    bool ok = Exec(file, "BEGIN IMMEDIATE");
    for (auto it = d.unsaved.begin(); ok && it != d.unsaved.end(); ++it) {
        const auto& [where, value] = *it;
        sqlite3_stmt* s = nullptr;
        const std::string sql = QueryText(value ? kPut : kDel, where.first);
        ok = sqlite3_prepare_v2(file, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
        if (ok) {
            BindKey(s, where.second);
            if (value) BindValue(s, *value);
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
        sqlite3_finalize(s);
    }
    ok = ok && Exec(file, "COMMIT");
    if (!ok) {
        Exec(file, "ROLLBACK");
        sqlite3_close(file);
        return false;
    }
    if (!p.mended.empty()) Log::Warning(p.mended);
    Log::Info("Store: writing to " + d.file.string() + " again; saved the " + std::to_string(d.unsaved.size()) +
              " changes this session kept in memory");
    d.FinalizeStatements();
    sqlite3_close(d.handle);
    sqlite3_busy_timeout(file, d.options.busyTimeoutMs);
    TakeFile(d, file, p.logBegun);
    d.unsaved.clear();
    d.failureLogged = false;
    return true;
}

// Runs a write. If the file refuses it, the session carries on in memory with
// a copy of the file, and the change waits there for the file to take it.
void Write(Database& d, Table t, std::string_view key, const std::optional<Stored>& value) {
    const Query q = value ? kPut : kDel;
    if (d.persistent && !d.logBegun)
        d.logBegun = BeginLog(d.handle, std::min(kPlayWaitMs, d.options.busyTimeoutMs), d.options.busyTimeoutMs);
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* s = Statement(d, q, t);
        if (!s) return;
        BindKey(s, key);
        if (value) BindValue(s, *value);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE) {
            if (d.persistent) {
                const int wait = std::min(kPlayWaitMs, d.options.busyTimeoutMs);
                if (d.walFrames >= kFramesPerLog || d.logRestarted) {
                    // A log begun by a plain write holds no tokens until these;
                    // only a kill in between leaves it untied.
                    const bool fold = d.walFrames >= kFramesPerLog;
                    d.walFrames = 0;
                    d.logBegun = fold ? BeginLog(d.handle, wait, d.options.busyTimeoutMs) : StampLog(d.handle);
                    d.logRestarted = false;
                }
                return;
            }
            if (d.source == Source::CopyOfFile) {
                d.unsaved[{t, std::string(key)}] = value;
                TryFileAgain(d, false);
            }
            return;
        }
        if (!d.persistent) {
            if (!d.failureLogged) {
                Log::Error("Store: could not keep a change in memory (" + ErrorText(d.handle, rc) + ")");
                d.failureLogged = true;
            }
            return;
        }
        const std::string why = ErrorText(d.handle, rc);
        d.FinalizeStatements();
        sqlite3* file = d.handle;
        sqlite3* copy = sqlite_copies::OpenMemory(file);
        if (!d.failureLogged) {
            Log::Error("Store: could not save to " + d.file.string() + " (" + why + ")" +
                       (copy ? "; this session's changes are kept in memory until it can be written again"
                             : "; settings and progress are kept in memory for this session only"));
            d.failureLogged = true;
        }
        sqlite3_close(file);
        d.handle = copy ? copy : sqlite_copies::OpenMemory(nullptr);
        d.persistent = false;
        d.source = copy ? Source::CopyOfFile : Source::Defaults;
        d.lastTry = Clock::now();
    }
}

}  // namespace

SqliteStoreBackend::SqliteStoreBackend(SqliteStoreOptions options) : db_(std::make_unique<Database>()) {
    db_->options = std::move(options);
}
// Quiet at the end of the process: the log may be gone; Close() says what is lost.
SqliteStoreBackend::~SqliteStoreBackend() = default;

StoreOpenResult SqliteStoreBackend::Open(const fs::path& dataFolder) {
    Close();
    return OpenLocked(*db_, dataFolder);
}

void SqliteStoreBackend::Close() {
    Database& d = *db_;
    if (d.source == Source::CopyOfFile && !d.unsaved.empty() && !TryFileAgain(d, true))
        Log::Error("Store: " + d.file.string() + " still cannot be written; the " + std::to_string(d.unsaved.size()) +
                   " changes of this session that it has not got are lost");
    d.CloseHandle();
    d.file.clear();
    d.failureLogged = false;
    d.unsaved.clear();
    d.source = Source::File;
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
    Write(*db_, table, key, Stored{Stored::Kind::Integer, value, {}});
}

void SqliteStoreBackend::WriteText(StoreTable table, std::string_view key, std::string_view value) {
    Write(*db_, table, key, Stored{Stored::Kind::Text, 0, std::string(value)});
}

void SqliteStoreBackend::Erase(StoreTable table, std::string_view key) { Write(*db_, table, key, std::nullopt); }

}  // namespace engine
