/*
 * Gives a test its own temporary directory and puts the shared state of the stores, services and
 * game back to starting values. The constructor closes stores still open from earlier before
 * opening them on the new path, and the destructor closes them before the directory is deleted.
 * Create it ahead of any code that reads settings or reports events.
 */
#pragma once
// A fresh data folder for one test: the settings store and the analytics file
// live there, and the process-wide values of the game start as at launch.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/services/analytics_reporter.h"
#include "engine/services/device_info.h"
#include "engine/services/haptics.h"
#include "engine/services/social_sdk.h"
#include "engine/store/stores.h"
#include "game/analytics/analytics_events.h"
#include "game/flow/level_manager.h"
#include "game/flow/stored_time.h"

namespace copters_test {

class GameDataFolder {
public:
    GameDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "copters-game-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so path_ is taken only after
        // it succeeds.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        engine::Stores::Close();
        engine::Stores::Open(path_);
        engine::AnalyticsReporter::ClearForTests();
        engine::AnalyticsReporter::SetFolder(path_);
        engine::SocialSdk::ResetForTests();
        engine::Haptics::ResetForTests();
        engine::DeviceInfo::Reset();
        LevelManager::_numberOfLevel = 0;
        LevelManager::_passedLevel = 1;
        AnalyticsEvents::_isInitialized = false;
        StoredTime::SetNowForTests(std::nullopt);
    }
    ~GameDataFolder() {
        engine::Stores::Close();
        engine::AnalyticsReporter::ClearForTests();
        StoredTime::SetNowForTests(std::nullopt);
        // With an error code, a failed deletion is reported here and does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    GameDataFolder(const GameDataFolder&) = delete;
    GameDataFolder& operator=(const GameDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace copters_test
