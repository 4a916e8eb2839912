#pragma once
// The stores in one SQLite database, save.db in the data folder, with the
// tables settings(key, value) and save(key, value). Every write is on disk
// when the call returns. A damaged file is set aside (never overwritten) and
// play starts from defaults. A file that can be read but not written (a full
// disk, a lock held by another program, a read-only folder) is played from:
// the session's changes are kept in memory over its values, the file is tried
// again every few seconds of writes and at close, and they are written to it
// as soon as it takes them, with one line when it fails and one when it is
// back. A log or journal beside the file that is not its own is set aside,
// never applied (sqlite_side_files.h); a table without its key is rebuilt
// (sqlite_table_shape.h).
#include <chrono>
#include <memory>
#include <string>

#include "engine/store/store_backend.h"

namespace engine {

struct SqliteStoreOptions {
    // The SQLite file-system layer to open files with; empty for the system's.
    std::string vfs;
    // How long a lock held by another program is waited for, per statement.
    int busyTimeoutMs = 2000;
    // How often a file that refused a write is tried again, at the most.
    std::chrono::milliseconds retryInterval{5000};
};

class SqliteStoreBackend final : public StoreBackend {
public:
    static constexpr const char* kFileName = "save.db";

    explicit SqliteStoreBackend(SqliteStoreOptions options = {});
    ~SqliteStoreBackend() override;

    StoreOpenResult Open(const std::filesystem::path& dataFolder) override;
    void Close() override;
    bool IsOpen() const override;
    bool IsPersistent() const override;
    std::filesystem::path Location() const override;

    StoredValue Read(StoreTable table, std::string_view key) override;
    bool Has(StoreTable table, std::string_view key) override;
    void WriteInt(StoreTable table, std::string_view key, std::int64_t value) override;
    void WriteText(StoreTable table, std::string_view key, std::string_view value) override;
    void Erase(StoreTable table, std::string_view key) override;

    struct Database;

private:
    std::unique_ptr<Database> db_;
};

}  // namespace engine
