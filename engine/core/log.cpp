/*
 * Keeps log lines in memory and echoes the heavier ones to standard error. The level functions all
 * funnel into Write, which stores the line first and then decides on the echo, so the echo
 * settings never affect what the searches find.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {
// Built on first use, so a line logged during another file's static start-up still finds a ready
// vector.
std::vector<LogLine>& Lines() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
LogLevel& EchoFrom() {
    static LogLevel lightest = LogLevel::Warning;
    return lightest;
}
// The capture is for tests and diagnostics; a long run must not grow it forever.
constexpr size_t kMaxCaptured = 100000;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& lines = Lines();
    // At 100000 lines the oldest 50000 go in one erase, leaving 50000 plus the new one; dropping a
    // single line per call would shift the whole vector on every write.
    if (lines.size() >= kMaxCaptured) lines.erase(lines.begin(), lines.begin() + kMaxCaptured / 2);
    lines.push_back({level, std::string(text)});
    if (Echo() && level >= EchoFrom()) {
        const char* tag = level == LogLevel::Warning ? "warning: " : level == LogLevel::Error ? "error: " : "";
        // A view need not end in a null, so its length is passed as the int precision that %.*s
        // expects.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
}

void Log::Diagnostic(std::string_view text) { Write(LogLevel::Diagnostic, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

// This is the live vector: a later write or clear changes what the caller sees and can invalidate
// its iterators.
const std::vector<LogLine>& Log::Captured() { return Lines(); }
void Log::ClearCapture() { Lines().clear(); }

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

bool Log::Contains(LogLevel level, std::string_view text) {
    for (const auto& l : Lines())
        if (l.level == level && l.text == text) return true;
    return false;
}

int Log::Count(std::string_view text) {
    int n = 0;
    for (const auto& l : Lines())
        if (l.text == text) ++n;
    return n;
}

void Log::SetEcho(bool toStandardError) { Echo() = toStandardError; }
void Log::SetEchoLevel(LogLevel lightest) { EchoFrom() = lightest; }
LogLevel Log::EchoLevel() { return EchoFrom(); }

// Names match exactly, so "Info" fails, and level is then left as it was.
bool Log::LevelFromName(std::string_view name, LogLevel& level) {
    static constexpr std::pair<std::string_view, LogLevel> kNames[] = {{"diagnostic", LogLevel::Diagnostic},
                                                                       {"info", LogLevel::Info},
                                                                       {"warning", LogLevel::Warning},
                                                                       {"error", LogLevel::Error}};
    for (const auto& [n, l] : kNames)
        if (n == name) {
            level = l;
            return true;
        }
    return false;
}

}  // namespace engine
