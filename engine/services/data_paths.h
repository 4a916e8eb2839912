#pragma once
// Where the game keeps its files when nobody chose a folder: the user's data
// folder. Header-only so the store can share it without linking the services.
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {

inline constexpr const char* kDataFolderName = "copter-squad";

// $XDG_DATA_HOME/copter-squad, else ~/.local/share/copter-squad. A relative
// XDG_DATA_HOME is ignored, as the XDG rules ask. Nothing is created here:
// whoever writes creates the folder on demand.
inline std::filesystem::path DefaultDataFolder() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / kDataFolderName;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // No HOME (started by a service manager): fall back to the account's home.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / kDataFolderName;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return (ec ? fs::path(".") : cwd) / (std::string(kDataFolderName) + "-data");
}

}  // namespace engine
