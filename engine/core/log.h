#pragma once
// Engine log: diagnostic, info, warning and error lines to standard error and to
// a capture that tests read. Every line is captured; standard error shows only
// lines at or above the echo level (warnings and errors unless asked for more),
// so a player's console is not buried under the game's own diagnostics.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// In rising order of weight.
enum class LogLevel { Diagnostic, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // The game's trace of what it does (a count, a state), for a developer.
    static void Diagnostic(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Everything written since the last ClearCapture().
    static const std::vector<LogLine>& Captured();
    static void ClearCapture();
    // Whether a captured line equals text (any level, or the given one).
    static bool Contains(std::string_view text);
    static bool Contains(LogLevel level, std::string_view text);
    static int Count(std::string_view text);

    // Tests turn the echo off to keep their output readable.
    static void SetEcho(bool toStandardError);
    // The lightest level echoed to standard error (Warning by default).
    static void SetEchoLevel(LogLevel lightest);
    static LogLevel EchoLevel();
    // "diagnostic", "info", "warning" or "error"; false for any other name.
    static bool LevelFromName(std::string_view name, LogLevel& level);
};

}  // namespace engine
