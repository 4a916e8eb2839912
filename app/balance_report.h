#pragma once
// The balance report of an --autoplay session: one CSV row per level the bot
// played, written and flushed as the level ends (a killed run keeps its rows),
// and at the end a table per layout a person can read: how often the bot won,
// how long the levels took and how fast the money came.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/level_record.h"

// A CSV field: quoted (with inner quotes doubled) when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);
std::string CsvHeader();
std::string CsvRow(const LevelRecord& r);

struct LayoutSummary {
    int layout = -1;  // -1: every layout together
    int levels = 0;
    int wins = 0;
    double winRate = 0;         // 0..1
    double medianSeconds = 0;   // of every level of the layout, won or lost
    double moneyPerMinute = 0;  // money gained over the game time of those levels
};

// One line per layout played, in layout order, then one for all of them.
std::vector<LayoutSummary> Summarise(const std::vector<LevelRecord>& records);
// The summaries as aligned columns with a heading line.
std::string SummaryTable(const std::vector<LayoutSummary>& summaries);

class BalanceReport {
public:
    BalanceReport() = default;
    ~BalanceReport();
    BalanceReport(const BalanceReport&) = delete;
    BalanceReport& operator=(const BalanceReport&) = delete;

    // Creates (or empties) the file at path and writes the header. False, with
    // a one-line message naming the path and the reason, when it cannot.
    bool Open(const std::string& path, std::string& error);
    // Keeps the record and writes its row through to the file. False, with a
    // message, when the row could not be written (it is still kept for the table).
    bool Add(const LevelRecord& record, std::string& error);
    const std::vector<LevelRecord>& records() const { return records_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<LevelRecord> records_;
};
