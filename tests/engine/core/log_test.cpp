/*
 * Checks that the echo level decides only what reaches standard error, while the capture keeps all
 * lines, and that level names are matched exactly. Log holds its settings and captured lines for
 * the whole process, so EchoedAt changes them, logs one line per level, and then sets the level to
 * Warning and the echo off.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {
// What standard error shows of one line of each level, at the given echo level.
std::string EchoedAt(LogLevel lightest) {
    Log::SetEcho(true);
    Log::SetEchoLevel(lightest);
    testing::internal::CaptureStderr();
    Log::Diagnostic("a count");
    Log::Info("a state");
    Log::Warning("a problem");
    Log::Error("a failure");
    std::string shown = testing::internal::GetCapturedStderr();
    // Back to the level that the test below asserts before it does anything else.
    Log::SetEchoLevel(LogLevel::Warning);
    Log::SetEcho(false);
    return shown;
}
}  // namespace

TEST(Log, StandardErrorShowsWarningsByDefaultAndTheCaptureKeepsEveryLine) {
    ASSERT_EQ(Log::EchoLevel(), LogLevel::Warning) << "a player's console shows problems only";
    Log::ClearCapture();
    EXPECT_EQ(EchoedAt(LogLevel::Warning), "warning: a problem\nerror: a failure\n");
    // Counted before EchoedAt is called again, because each call adds one more line of every level
    // to the capture.
    for (LogLevel level : {LogLevel::Diagnostic, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        EXPECT_EQ(std::count_if(Log::Captured().begin(), Log::Captured().end(),
                                [&](const LogLine& l) { return l.level == level; }),
                  1)
            << "the capture keeps lines the console hides";
    EXPECT_EQ(EchoedAt(LogLevel::Diagnostic), "a count\na state\nwarning: a problem\nerror: a failure\n");
    EXPECT_EQ(EchoedAt(LogLevel::Error), "error: a failure\n");
}

TEST(Log, LevelsAreNamedInLowerCase) {
    const struct {
        const char* name;
        bool known;
        LogLevel level;
    } cases[] = {{"diagnostic", true, LogLevel::Diagnostic}, {"info", true, LogLevel::Info},
                 {"warning", true, LogLevel::Warning},       {"error", true, LogLevel::Error},
                 {"Warning", false, LogLevel::Error},        {"", false, LogLevel::Error}};
    for (const auto& c : cases) {
        // Starts as Error, which a name that is not known must leave in place. For "error" itself
        // only the returned flag tells a match from a miss.
        LogLevel level = LogLevel::Error;
        EXPECT_EQ(Log::LevelFromName(c.name, level), c.known) << c.name;
        EXPECT_EQ(level, c.level) << c.name;
    }
}
