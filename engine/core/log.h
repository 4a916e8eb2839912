#pragma once
// Engine log: info, warning and error lines to standard error and to a capture
// that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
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
};

}  // namespace engine
