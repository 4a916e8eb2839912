#pragma once
// Player preferences (sound, haptics, chosen options...): integers and strings
// by key. A value read as the wrong kind gives the default.
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    static int GetInt(std::string_view key, int def = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // True when key holds a whole number in the 32-bit range: a key that is
    // there but false holds something GetInt cannot give back.
    static bool HoldsInt(std::string_view key);
    static void DeleteKey(std::string_view key);
};

}  // namespace engine
