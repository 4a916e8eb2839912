#pragma once
// The one database behind SettingsStore and SaveStore: save.db in the data
// folder. Every write is on disk when the call returns. A damaged file is set
// aside (never overwritten) and play starts from defaults; a folder that cannot
// be written keeps the session's changes in memory so the game stays playable.
#include <filesystem>

namespace engine {

class Stores {
public:
    static constexpr const char* kFileName = "save.db";

    enum class OpenResult {
        Opened,               // the file is in use (it may have just been created)
        RecoveredFromDamage,  // the damaged file was kept aside; a new one is in use
        InMemory,             // no usable file: changes last until the process ends
    };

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
};

}  // namespace engine
