#pragma once
// The stores in the browser's local storage (the web build's default). Each
// value is one entry "copters/settings/KEY" or "copters/save/KEY" holding
// "i:123" (an integer) or "t:text" (a text). Local storage is written
// synchronously, so a write has reached the browser's storage when the call
// returns and survives a reload or a closed tab. Entries in a form this build
// does not know (a later or older build's) are read as "other" and never
// erased or overwritten unless the game writes that key.
//
// When the browser refuses the storage (private browsing, storage turned off,
// or full), the session keeps its values in memory, logs one error and reports
// IsPersistent() false so the page can say that progress will not be kept.
#include <map>
#include <string>

#include "engine/store/store_backend.h"

namespace engine {

class BrowserStoreBackend final : public StoreBackend {
public:
    static constexpr const char* kPrefix = "copters/";

    StoreOpenResult Open(const std::filesystem::path& dataFolder) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool IsPersistent() const override { return open_ && persistent_; }
    std::filesystem::path Location() const override;

    StoredValue Read(StoreTable table, std::string_view key) override;
    bool Has(StoreTable table, std::string_view key) override;
    void WriteInt(StoreTable table, std::string_view key, std::int64_t value) override;
    void WriteText(StoreTable table, std::string_view key, std::string_view value) override;
    void Erase(StoreTable table, std::string_view key) override;

    // "i:123" -> 123, "t:abc" -> "abc"; anything else is Kind::Other.
    static StoredValue Decode(const std::string& raw);

private:
    static std::string EntryName(StoreTable table, std::string_view key);
    void Write(StoreTable table, std::string_view key, std::string raw);
    void LoseStorage(const std::string& why);

    bool open_ = false;
    bool persistent_ = false;
    // Every entry of ours, read at Open: reads need no trip to the page.
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace engine
