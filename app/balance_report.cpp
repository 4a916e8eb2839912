/*
 * Turns finished level records into CSV rows and per-layout statistics. Open checks that the
 * target may be overwritten and writes the header; Add then stores each record in memory and
 * appends its row. The summary functions hold no state: the vector Summarise returns is what
 * SummaryTable prints. Header and row are built separately, so their columns must be kept in the
 * same order by hand.
 */
#include "app/balance_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>

namespace {

std::string Number(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count averages the
// middle two: 10, 20, 40, 60 gives 30. An empty list gives 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

LayoutSummary Summarise(int layout, const std::vector<const LevelRecord*>& records) {
    LayoutSummary s;
    s.layout = layout;
    s.levels = static_cast<int>(records.size());
    std::vector<double> seconds;
    double totalSeconds = 0;
    double gained = 0;
    for (const LevelRecord* r : records) {
        if (r->won) ++s.wins;
        seconds.push_back(r->seconds);
        // Example for the sum below: 500 before, 450 after and 200 spent on upgrades counts as 150
        // gained.
        totalSeconds += r->seconds;
        // What the level earned: money spent on upgrades before the run is no loss of the level's.
        gained += static_cast<double>(r->moneyAfter) - static_cast<double>(r->moneyBefore) +
                  static_cast<double>(r->upgradesCost);
    }
    s.winRate = s.levels > 0 ? static_cast<double>(s.wins) / s.levels : 0;
    s.medianSeconds = Median(seconds);
    // 150 gained in 30 s gives 300 a minute; with no time played the rate is 0 rather than a
    // division by zero.
    s.moneyPerMinute = totalSeconds > 0 ? gained * 60.0 / totalSeconds : 0;
    return s;
}

// Why a path cannot be written, in words a person acts on.
std::string Reason(const std::string& path, int error) {
    std::error_code ec;
    const std::filesystem::path p(path);
    // Opening for writing creates a missing file, so this error usually means a missing folder. A
    // bare file name has an empty parent and falls through to the system's text. Passing ec keeps
    // exists from throwing.
    if (error == ENOENT) {
        const std::filesystem::path folder = p.parent_path();
        if (!folder.empty() && !std::filesystem::exists(folder, ec))
            return "its folder " + folder.string() + " does not exist";
    }
    return std::strerror(error);
}

}  // namespace

std::string CsvField(const std::string& text) {
    // Plain text passes through unchanged. Otherwise say "hi" becomes "say ""hi""".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string CsvHeader() {
    // Open also compares existing files with this text, and separately with its first two column
    // names, so changing those two makes it refuse reports written earlier.
    return "level,layout,result,why,seconds,copters_most,copters_end,kills,money_before,money_after,paid_at_base,"
           "upgrades_bought,upgrades,upgrades_cost,rammed,obstacle_hits,lost_to";
}

std::string CsvRow(const LevelRecord& r) {
    // One entry per header column, in the same order. Only the free-text fields need CsvField; the
    // numbers and won/lost hold nothing to quote.
    const std::string fields[] = {std::to_string(r.level),
                                  std::to_string(r.layout),
                                  r.won ? "won" : "lost",
                                  CsvField(r.why),
                                  Number(r.seconds, 1),
                                  std::to_string(r.coptersMost),
                                  std::to_string(r.coptersEnd),
                                  std::to_string(r.kills),
                                  std::to_string(r.moneyBefore),
                                  std::to_string(r.moneyAfter),
                                  std::to_string(r.paidAtBase),
                                  std::to_string(r.upgradesBought),
                                  CsvField(r.upgrades),
                                  std::to_string(r.upgradesCost),
                                  std::to_string(r.rammed),
                                  std::to_string(r.obstacleHits),
                                  CsvField(r.lostTo)};
    std::string line;
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) line += ',';
        line += fields[i];
    }
    return line;
}

std::vector<LayoutSummary> Summarise(const std::vector<LevelRecord>& records) {
    // The map keeps layouts in ascending order. The lists point into records, which must stay
    // unchanged until the summaries are made.
    std::map<int, std::vector<const LevelRecord*>> byLayout;
    std::vector<const LevelRecord*> all;
    all.reserve(records.size());
    for (const LevelRecord& r : records) {
        byLayout[r.layout].push_back(&r);
        all.push_back(&r);
    }
    std::vector<LayoutSummary> out;
    out.reserve(byLayout.size() + 1);
    for (const auto& [layout, list] : byLayout) out.push_back(Summarise(layout, list));
    // Computed afresh from all the records, not averaged from the layout rows, so the median is
    // exact and each level weighs the same. No records means no total row.
    if (!all.empty()) out.push_back(Summarise(-1, all));
    return out;
}

std::string SummaryTable(const std::vector<LayoutSummary>& summaries) {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%-6s  %6s  %5s  %8s  %9s  %9s\n", "layout", "levels", "wins", "win rate",
                  "median s", "money/min");
    out += line;
    for (const LayoutSummary& s : summaries) {
        const std::string layout = s.layout < 0 ? "all" : std::to_string(s.layout);
        // The rate is a fraction, so 0.25 prints as 25.0%.
        std::snprintf(line, sizeof line, "%-6s  %6d  %5d  %7.1f%%  %9.1f  %9.1f\n", layout.c_str(), s.levels, s.wins,
                      100.0 * s.winRate, s.medianSeconds, s.moneyPerMinute);
        out += line;
    }
    return out;
}

BalanceReport::~BalanceReport() {
    if (file_) std::fclose(file_);
}

bool BalanceReport::Open(const std::string& path, std::string& error) {
    path_ = path;
    std::error_code ec;
    // fopen would take a folder for reading; say what it is instead.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot write the report " + path + ": it is a folder";
        return false;
    }
    // An earlier report is replaced; any other file (the save, a record) is not ours to empty.
    // Only plain files are read: a terminal or a pipe (/dev/stdout) would wait for input.
    std::FILE* old = std::filesystem::is_regular_file(path, ec) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (old) {
        // At most 15 bytes are read, enough to cover the 13 characters of "level,layout,".
        char start[16] = {};
        const size_t n = std::fread(start, 1, sizeof start - 1, old);
        std::fclose(old);
        const std::string head(start, n);
        // rfind with position 0 tests only for a prefix. An empty file passes, as does one cut off
        // inside the header, such as "level,la", and a report whose later columns differ. Anything
        // else is refused.
        if (n > 0 && CsvHeader().rfind(head, 0) != 0 && head.rfind("level,layout,", 0) != 0) {
            error = "cannot write the report " + path + ": the file exists and is not a report (name another file)";
            return false;
        }
    }
    // Mode "w" empties the file at once, so the checks above have to come first.
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write the report " + path + ": " + Reason(path, errno);
        return false;
    }
    const std::string header = CsvHeader() + "\n";
    // Flushing here makes a write error show up now instead of at the first level. Clearing file_
    // after closing keeps the destructor from closing it again.
    if (std::fputs(header.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        error = "cannot write the report " + path + ": " + std::strerror(errno);
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool BalanceReport::Add(const LevelRecord& record, std::string& error) {
    records_.push_back(record);
    // With no open file the records still collect for the summary, and that counts as success.
    if (!file_) return true;
    const std::string row = CsvRow(record) + "\n";
    // After a failure file_ stays open, so the next Add tries to write again.
    if (std::fputs(row.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        error = "cannot write the report " + path_ + " (level " + std::to_string(record.level) +
                "): " + std::strerror(errno);
        return false;
    }
    return true;
}
