#pragma once
// The stores while a shared run plays back: the save values the run started
// from, in memory only. The replay's writes go nowhere, so watching a run
// never touches the watcher's own save in the browser's storage.
#include <map>
#include <string>

#include "engine/store/store_backend.h"

class ReplayStoreBackend final : public engine::StoreBackend {
public:
    // entries: local storage names ("copters/settings/Money") to their stored
    // form ("i:1234"), as the browser's backend keeps them.
    explicit ReplayStoreBackend(std::map<std::string, std::string, std::less<>> entries);

    engine::StoreOpenResult Open(const std::filesystem::path& dataFolder) override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool IsPersistent() const override { return false; }
    std::filesystem::path Location() const override;

    engine::StoredValue Read(engine::StoreTable table, std::string_view key) override;
    bool Has(engine::StoreTable table, std::string_view key) override;
    void WriteInt(engine::StoreTable table, std::string_view key, std::int64_t value) override;
    void WriteText(engine::StoreTable table, std::string_view key, std::string_view value) override;
    void Erase(engine::StoreTable table, std::string_view key) override;

private:
    static std::string Name(engine::StoreTable table, std::string_view key);

    bool open_ = false;
    std::map<std::string, std::string, std::less<>> entries_;
};
