#pragma once
// AnalyticsEvents: the level start and end reports. The first object of the
// program survives scene loads; the copy each later load brings removes itself.
#include <string>

#include "engine/core/component.h"
#include "engine/core/world_value.h"

class AnalyticsEvents : public engine::Component {
public:
    // Whether a reporting object already lives in this world.
    static inline engine::WorldValue<bool> _isInitialized{false};

    void Awake() override;

    // Each report is handed over and flushed at once, so a level never waits in a buffer.
    static void SendLevelStart(int levelNumber, const std::string& levelName, int countLivedSessions);
    static void SendLevelEnd(int levelNumber, const std::string& levelName, int countLivedSessions, bool isWin);
};
