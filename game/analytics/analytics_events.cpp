/*
 * Keeps one reporting object alive per world and turns level starts and ends into analytics
 * events. The send functions are static and read no member, so they need no awake instance.
 */
#include "game/analytics/analytics_events.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/analytics_reporter.h"

void AnalyticsEvents::Awake() {
    // The flag belongs to the world, not the object: the first Awake sets it, and a later one
    // destroys its whole game object, not just this component.
    if (_isInitialized) {
        engine::Destroy(gameObject());
        return;
    }
    _isInitialized = true;
    engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsEvents::SendLevelStart(int levelNumber, const std::string& levelName, int countLivedSessions) {
    engine::AnalyticsReporter::Report("level_start", {{"level_number", levelNumber},
                                                      {"level_name", levelName},
                                                      {"level_count", countLivedSessions}});
    engine::AnalyticsReporter::Flush();
}

// The win flag is sent as the text win or lose.
void AnalyticsEvents::SendLevelEnd(int levelNumber, const std::string& levelName, int countLivedSessions, bool isWin) {
    engine::AnalyticsReporter::Report("level_end", {{"level_number", levelNumber},
                                                    {"level_name", levelName},
                                                    {"level_count", countLivedSessions},
                                                    {"result", isWin ? "win" : "lose"}});
    engine::AnalyticsReporter::Flush();
}
