#pragma once
// Analytics events: reported during play, buffered, and appended as JSON lines
// to analytics.jsonl in the data folder when the game asks for a flush. The
// events and the folder are the running world's.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One parameter value: an int, a double, a bool or a string. Implicit so calls
// read as Report("level_start", {{"level", 3}, {"mode", "hard"}}).
class AnalyticsValue {
public:
    using Variant = std::variant<int, double, bool, std::string>;

    AnalyticsValue(int v) : value(v) {}
    AnalyticsValue(double v) : value(v) {}
    AnalyticsValue(bool v) : value(v) {}
    AnalyticsValue(const char* v) : value(std::string(v)) {}
    AnalyticsValue(std::string_view v) : value(std::string(v)) {}
    AnalyticsValue(std::string v) : value(std::move(v)) {}

    const Variant& Get() const { return value; }
    bool operator==(const AnalyticsValue&) const = default;

private:
    Variant value;
};

using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string event;
    AnalyticsParams params;  // in the order they were given

    // {"event":"level_start","params":{"level":1}} without a newline.
    std::string ToJsonLine() const;
    bool operator==(const AnalyticsEvent&) const = default;
};

class AnalyticsReporter {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Unsent events kept at most. Past it the oldest go: once the file can be
    // written again, what the player did last is what tells most, and a folder
    // that stays unwritable must not cost memory without end.
    static constexpr std::size_t kMaxPending = 1000;

    // The file is kept below about this size: a flush that would take it past
    // moves it aside first to analytics.jsonl.1, replacing the older one, so
    // the two files never hold much more than twice this.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1024} * 1024;
    static constexpr const char* kOlderFileName = "analytics.jsonl.1";

    static void Report(std::string_view event, const AnalyticsParams& params = {});

    // Sends the buffered events now: appends them to the file. On failure they
    // stay buffered for the next flush; the first failure in a row logs one
    // error naming the file, and the first success after it one line saying
    // how many events were lost meanwhile.
    static bool Flush();
    static std::size_t PendingCount();
    // The last flush of the world: when it cannot write, logs how many
    // events are lost (the unsent ones and those let go before) and forgets
    // them. Returns that number.
    static std::size_t FlushAtExit();

    // The folder holding analytics.jsonl; the default is DefaultDataFolder().
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();
    static std::filesystem::path FilePath();

    // Reported events kept in memory for a look back (tests, the web console),
    // flushed or not. Only the newest go back that far: a long session reports
    // without end, and the file already holds everything.
    static constexpr std::size_t kMaxReported = 1000;

    // The newest kMaxReported events reported in this world, oldest first.
    static const std::deque<AnalyticsEvent>& Reported();
    // How many events this world reported in all, the ones Reported() no
    // longer holds included: Reported()[i] is event number
    // ReportedTotal() - Reported().size() + i, counting from 0.
    static std::size_t ReportedTotal();
};

}  // namespace engine
