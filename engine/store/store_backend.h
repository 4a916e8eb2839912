#pragma once
// StoreBackend: where SettingsStore and SaveStore keep their values. One
// backend serves the running world at a time (Stores::SetBackend); SQLite's is the
// default (sqlite_store_backend.h), and another (a browser's storage) can sit
// beside it without the game or the facades changing.
//
// A backend holds two tables of values by text key; a value is a 64-bit
// integer or a text (booleans are integers 0 and 1, as the facades store
// them). Writes are durable when they return: on storage, or, when the
// storage refuses, kept in memory for the session with one error in the log
// and written to the storage once it takes them again.
// Calls come one at a time (Stores serialises them), so a backend needs no
// locking of its own.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class StoreTable { Settings, Save };

struct StoredValue {
    enum class Kind { Missing, Integer, Text, Other };
    Kind kind = Kind::Missing;
    std::int64_t integer = 0;
    std::string text;
};

enum class StoreOpenResult {
    Opened,               // the storage is in use (it may have just been created)
    RecoveredFromDamage,  // damaged storage was kept aside; a new one is in use
    ReadOnly,             // the storage was read but refuses writes: changes are kept in
                          // memory over what it holds, and written once it takes them again
    InMemory,             // no readable storage: changes last until the process ends
};

class StoreBackend {
public:
    virtual ~StoreBackend() = default;

    // Opens (creating as needed) the storage for dataFolder, closing any open before.
    virtual StoreOpenResult Open(const std::filesystem::path& dataFolder) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // False once the session works in memory only.
    virtual bool IsPersistent() const = 0;
    // What the log and messages name as the storage (a file); empty while closed.
    virtual std::filesystem::path Location() const = 0;

    virtual StoredValue Read(StoreTable table, std::string_view key) = 0;
    virtual bool Has(StoreTable table, std::string_view key) = 0;
    virtual void WriteInt(StoreTable table, std::string_view key, std::int64_t value) = 0;
    virtual void WriteText(StoreTable table, std::string_view key, std::string_view value) = 0;
    virtual void Erase(StoreTable table, std::string_view key) = 0;
};

// The platform's own storage: SQLite's database on the desktop, the
// browser's local storage in the web build.
std::unique_ptr<StoreBackend> MakeDefaultStoreBackend();

}  // namespace engine
