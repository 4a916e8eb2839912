#pragma once
// The folder holding the player's files (save.db). The program's --data-dir
// sets it for the running world; otherwise it is the user's data folder.
#include <filesystem>

namespace engine {

class DataFolder {
public:
    static void Set(const std::filesystem::path& folder);
    // The folder set, else DefaultDataFolder(). Not created here: the stores
    // create it when they first write.
    static std::filesystem::path Get();
    // Forget the folder set.
    static void Reset();
};

}  // namespace engine
