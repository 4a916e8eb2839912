#pragma once
// The player's progress (levels reached, unlocks, currency...): booleans and
// integers by key, kept apart from the settings.
#include <string_view>

namespace engine {

class SaveStore {
public:
    static bool GetBool(std::string_view key, bool def = false);
    static void SetBool(std::string_view key, bool value);
    static int GetInt(std::string_view key, int def = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
};

}  // namespace engine
