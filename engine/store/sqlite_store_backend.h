#pragma once
// The stores in one SQLite database, save.db in the data folder, with the
// tables settings(key, value) and save(key, value). Every write is on disk
// when the call returns. A damaged file is set aside (never overwritten) and
// play starts from defaults; a folder that cannot be written keeps the
// session's changes in memory so the game stays playable.
#include <memory>

#include "engine/store/store_backend.h"

namespace engine {

class SqliteStoreBackend final : public StoreBackend {
public:
    static constexpr const char* kFileName = "save.db";

    SqliteStoreBackend();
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
