#include "engine/services/analytics_reporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/services/data_paths.h"

namespace engine {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t len = 0;
    unsigned cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

// A JSON string literal. Bytes that are not valid UTF-8 become U+FFFD so one
// bad name cannot make the whole line unreadable.
void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            if (size_t len = Utf8SequenceLength(s, i)) {
                out.append(s.substr(i, len));
                i += len;
            } else {
                out += "\xEF\xBF\xBD";
                // Skips just the one bad byte, so a good character right after it survives: E2
                // followed by A gives U+FFFD and then A.
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void AppendJsonValue(std::string& out, const AnalyticsValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, int>) {
                out += std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity.
                if (!std::isfinite(v)) {
                    out += "null";
                    return;
                }
                // A result of 3 is written as 3.0, while 0.5 or 1e+20 stays as it is.
                const std::string text = ShortestText(v);
                out += text;
                // Keep it readable as a fraction, not an integer, by other tools.
                if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
            } else {
                AppendJsonString(out, v);
            }
        },
        value.Get());
}

struct State {
    std::mutex mutex;
    std::deque<AnalyticsEvent> reported;
    std::size_t reportedTotal = 0;
    std::deque<AnalyticsEvent> pending;
    std::optional<std::filesystem::path> folder;
    bool failing = false;     // the last flush could not write; said once
    std::size_t dropped = 0;  // oldest unsent events let go since writing last worked
};

// The running world's reports: a new world has sent nothing and has no folder yet.
State& S() { return Engine::State<State>(); }

// The caller must hold the mutex. Flush uses this rather than Folder(), which would lock the same
// non-recursive mutex a second time.
std::filesystem::path FolderLocked(const State& s) { return s.folder ? *s.folder : DefaultDataFolder(); }

// Appends text to file in one go. A line cut short by an earlier crash is
// closed first so the new lines stay readable (hence read access too).
bool AppendToFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
    // O_APPEND makes each write land at the current end of the file, even after pread or when
    // something else has added to it.
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::string data;
    data.reserve(text.size() + 1);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') data.push_back('\n');
    }
    data.append(text);
    // write may take only part of the data, so the loop goes on from what was accepted; a call
    // interrupted by a signal is simply repeated.
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // close can be the first to report a failed write, so its error counts as failure and the
    // events stay queued.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// A file that the new lines would take past the bound becomes the older file.
// If it cannot be moved the lines are appended anyway: losing events is worse
// than a file past its bound, and the append says what is wrong.
void MoveAsideWhenFull(const std::filesystem::path& file, std::size_t adding) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size + adding <= AnalyticsReporter::kMaxFileBytes) return;
    const std::filesystem::path older = file.parent_path() / AnalyticsReporter::kOlderFileName;
    std::filesystem::rename(file, older, ec);
    if (ec) return;
    Log::Info("Analytics: " + file.string() + " reached " + std::to_string(size) + " bytes; moved it to " +
              older.string());
}

}  // namespace

std::string AnalyticsEvent::ToJsonLine() const {
    std::string out = "{\"event\":";
    AppendJsonString(out, event);
    out += ",\"params\":{";
    // Parameters keep their given order, and a repeated name is written each time it occurs. The
    // line break is left to Flush.
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) out += ',';
        AppendJsonString(out, params[i].first);
        out += ':';
        AppendJsonValue(out, params[i].second);
    }
    out += "}}";
    return out;
}

void AnalyticsReporter::Report(std::string_view event, const AnalyticsParams& params) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    AnalyticsEvent e{std::string(event), params};
    // Copied here because the same event is moved into pending below.
    s.reported.push_back(e);
    ++s.reportedTotal;
    if (s.reported.size() > AnalyticsReporter::kMaxReported) s.reported.pop_front();
    s.pending.push_back(std::move(e));
    // Past the limit the oldest unsent event makes room for the newest, and the count feeds the
    // message logged once writing works again.
    if (s.pending.size() > AnalyticsReporter::kMaxPending) {
        s.pending.pop_front();
        ++s.dropped;
    }
}

bool AnalyticsReporter::Flush() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.pending.empty()) return true;
    const std::filesystem::path folder = FolderLocked(s);
    const std::filesystem::path file = folder / kFileName;
    std::string text;
    for (const auto& e : s.pending) {
        text += e.ToJsonLine();
        text += '\n';
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (!ec) MoveAsideWhenFull(file, text.size());
    if (ec) {
        error = ec.message();
    } else if (AppendToFile(file, text, error)) {
        s.pending.clear();
        if (s.failing) {
            Log::Info("Analytics: writing " + file.string() + " again" +
                      (s.dropped ? "; the oldest " + std::to_string(s.dropped) + " events were lost meanwhile"
                                 : std::string()));
            s.failing = false;
        }
        s.dropped = 0;
        return true;
    }
    if (!s.failing) {
        Log::Error("Analytics: could not write " + file.string() + " (" + error + "); keeping the newest " +
                   std::to_string(kMaxPending) + " events for a later flush");
        s.failing = true;
    }
    return false;
}

std::size_t AnalyticsReporter::FlushAtExit() {
    if (Flush()) return 0;
    State& s = S();
    std::lock_guard lock(s.mutex);
    const std::size_t lost = s.pending.size() + s.dropped;
    Log::Error("Analytics: could not write " + (FolderLocked(s) / kFileName).string() + " at exit; " +
               std::to_string(lost) + " unsent events were lost");
    s.pending.clear();
    s.dropped = 0;
    return lost;
}

std::size_t AnalyticsReporter::PendingCount() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.pending.size();
}

void AnalyticsReporter::SetFolder(const std::filesystem::path& folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
}

std::filesystem::path AnalyticsReporter::Folder() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return FolderLocked(s);
}

std::filesystem::path AnalyticsReporter::FilePath() { return Folder() / kFileName; }

const std::deque<AnalyticsEvent>& AnalyticsReporter::Reported() { return S().reported; }

std::size_t AnalyticsReporter::ReportedTotal() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.reportedTotal;
}

}  // namespace engine
