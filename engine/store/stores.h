#pragma once
// The storage behind SettingsStore and SaveStore. By default one SQLite
// database, save.db in the data folder (sqlite_store_backend.h); another
// backend can take its place (SetBackend) without the game changing. Every
// write is durable when it returns. A damaged file is set aside (never
// overwritten) and play starts from defaults; a file that can be read but not
// written is played from, with the session's changes kept in memory and
// written to it once it takes them again.
#include <filesystem>
#include <memory>

#include "engine/store/sqlite_store_backend.h"
#include "engine/store/store_backend.h"

namespace engine {

class Stores {
public:
    static constexpr const char* kFileName = SqliteStoreBackend::kFileName;

    using OpenResult = StoreOpenResult;

    // Opens (creating as needed) dataFolder/save.db, closing any store open
    // before. The stores open DataFolder::Get() by themselves on first use.
    static OpenResult Open(const std::filesystem::path& dataFolder);
    static OpenResult Open();
    static void Close();

    static bool IsOpen();
    // False once the session works in memory only.
    static bool IsPersistent();
    // dataFolder/save.db of the last open; empty while closed.
    static std::filesystem::path DatabasePath();

    // Serves the stores from backend from now on, closing the one before;
    // nullptr brings back the platform's own (MakeDefaultStoreBackend).
    static void SetBackend(std::unique_ptr<StoreBackend> backend);
};

}  // namespace engine
