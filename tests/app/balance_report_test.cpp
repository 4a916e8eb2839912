// The balance report: its CSV rows, the table per layout, and the paths it refuses.
#include "app/balance_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Fills in what the summary tests vary and derives the reason from the result; the remaining
// fields keep the defaults of LevelRecord.
LevelRecord Level(int level, int layout, bool won, double seconds, int32_t before, int32_t after) {
    LevelRecord r;
    r.level = level;
    r.layout = layout;
    r.won = won;
    r.why = won ? "every boss is down" : "every copter was lost";
    r.seconds = seconds;
    r.moneyBefore = before;
    r.moneyAfter = after;
    return r;
}

// A file that cannot be opened reads as an empty string, so a missing report fails the comparison
// instead of throwing.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char name[] = "/tmp/balance_report_XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder() {
        // The error_code overloads keep cleanup from throwing, which inside a destructor would end
        // the test program.
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
};

// A comma, a quote or a line break puts the field in quotes, and an inner quote is doubled. Plain
// spaces and an empty text stay bare.
TEST(BalanceReportCsv, QuotesOnlyTheFieldsThatNeedIt) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"every boss is down", "every boss is down"},
        {"gave up: the win panel, covered", "\"gave up: the win panel, covered\""},
        {"the \"boss\" got through", "\"the \"\"boss\"\" got through\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// Neighbouring numbers differ, so two swapped columns would show. Both texts with commas must come
// out quoted, or the row would have more fields than the header's 17.
TEST(BalanceReportCsv, ARowHasAFieldForEveryHeaderColumn) {
    // 41.25 is exact in binary, so one decimal is a tie; the expected 41.2 is the half-to-even
    // result.
    LevelRecord r = Level(12, 4, false, 41.25, 300, 355);
    r.why = "a boss reached the squad, at the end";
    r.coptersMost = 9;
    r.coptersEnd = 2;
    r.kills = 140;
    r.paidAtBase = 24;
    r.upgradesBought = 2;
    r.upgrades = "WinBonus opened, +1 level";
    r.upgradesCost = 30;
    r.rammed = 3;
    r.obstacleHits = 4;
    r.lostTo = "boss";
    EXPECT_EQ(CsvHeader(),
              "level,layout,result,why,seconds,copters_most,copters_end,kills,money_before,money_after,paid_at_base,"
              "upgrades_bought,upgrades,upgrades_cost,rammed,obstacle_hits,lost_to");
    EXPECT_EQ(CsvRow(r),
              "12,4,lost,\"a boss reached the squad, at the end\",41.2,9,2,140,300,355,24,2,"
              "\"WinBonus opened, +1 level\",30,3,4,boss");
}

TEST(BalanceReportSummary, WinRateMedianAndMoneyPerMinuteByLayout) {
    std::vector<LevelRecord> rows = {
        Level(1, 0, true, 30, 0, 100),     // layout 0: one win in 30 s, +100
        Level(2, 1, false, 20, 100, 120),  // layout 1: 20, 40, 60 s; two wins of three
        Level(2, 1, true, 60, 120, 300),  Level(3, 1, true, 40, 300, 400),
        Level(4, 2, false, 10, 400, 340),  // layout 2: 10 and 50 s, no win, no money earned
        Level(4, 2, false, 50, 340, 340),
    };
    // The 60 went on copter upgrades before the run: spent, not lost by the level.
    rows[4].upgradesCost = 60;
    const std::vector<LayoutSummary> s = Summarise(rows);
    // Three layouts and the total line.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].layout, 0);
    EXPECT_DOUBLE_EQ(s[0].winRate, 1.0);
    EXPECT_DOUBLE_EQ(s[0].medianSeconds, 30);
    // 100 earned in 30 s is 200 a minute.
    EXPECT_DOUBLE_EQ(s[0].moneyPerMinute, 200);
    EXPECT_EQ(s[1].layout, 1);
    EXPECT_EQ(s[1].levels, 3);
    EXPECT_EQ(s[1].wins, 2);
    EXPECT_DOUBLE_EQ(s[1].medianSeconds, 40);
    // The gains 20, 180 and 100 make 300 over 20 + 60 + 40 = 120 s, so 150 a minute. The lost run
    // counts in both sums.
    EXPECT_DOUBLE_EQ(s[1].moneyPerMinute, 300.0 * 60 / 120);
    EXPECT_DOUBLE_EQ(s[2].winRate, 0.0);
    EXPECT_DOUBLE_EQ(s[2].medianSeconds, 30) << "an even count takes the middle two";
    EXPECT_DOUBLE_EQ(s[2].moneyPerMinute, 0);
    EXPECT_EQ(s[3].layout, -1) << "the last line is every layout together";
    EXPECT_EQ(s[3].levels, 6);
    EXPECT_EQ(s[3].wins, 3);
    // Sorted, the six times are 10 to 60 in tens; the middle two, 30 and 40, average 35.
    EXPECT_DOUBLE_EQ(s[3].medianSeconds, 35);

    const std::string table = SummaryTable(s);
    EXPECT_NE(table.find("win rate"), std::string::npos) << table;
    // Two wins of three, which is layout 1 alone: the other lines stand at 100%, 0% and 50%.
    EXPECT_NE(table.find("66.7%"), std::string::npos) << table;
    EXPECT_NE(table.find("all"), std::string::npos) << table;
    // Aligned: every line as wide as the heading.
    std::istringstream lines(table);
    std::string heading, line;
    std::getline(lines, heading);
    while (std::getline(lines, line)) EXPECT_EQ(line.size(), heading.size()) << line;
    // Without rows there is not even a total line.
    EXPECT_TRUE(Summarise({}).empty());
}

TEST(BalanceReportFile, WritesTheHeaderAtOnceAndEachRowAsItComes) {
    TempFolder dir;
    const std::string path = (dir.path / "levels.csv").string();
    {
        // The inner block closes the stream, so the old report is on disk before Open looks at it.
        // Its first line is the current header, unlike the save in the refusal test.
        std::ofstream old(path);
        old << CsvHeader() << "\n1,0,lost,every copter was lost,9.0,1,0,3,0,5,0,0,\n";
    }
    BalanceReport report;
    std::string error;
    ASSERT_TRUE(report.Open(path, error)) << error;
    // Read through a separate stream, so only what has already reached the file counts.
    EXPECT_EQ(ReadAll(path), CsvHeader() + "\n") << "an older report is replaced";
    ASSERT_TRUE(report.Add(Level(1, 0, true, 31, 0, 90), error)) << error;
    // Flushed while the report is still open, so a killed run keeps it.
    EXPECT_EQ(ReadAll(path), CsvHeader() + "\n" + CsvRow(Level(1, 0, true, 31, 0, 90)) + "\n");
    EXPECT_EQ(report.records().size(), 1u);
}

TEST(BalanceReportFile, RefusesAPathItCannotWriteNamingItAndWhy) {
    TempFolder dir;
    const std::filesystem::path locked = dir.path / "locked";
    std::filesystem::create_directory(locked);
    // Read and execute without write: the folder can be entered, but no file can be created in it.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string path;
        const char* why;
    };
    // A file that is not a report (here the save) is kept as it is.
    const std::filesystem::path save = dir.path / "save.db";
    {
        std::ofstream db(save, std::ios::binary);
        // The explicit length 16 keeps the closing zero byte, which a plain C string would drop.
        // With the 4 bytes of "rows" the file is 20 bytes long, the size checked at the end.
        db << std::string("SQLite format 3\0", 16) << "rows";
    }
    std::vector<Case> cases = {
        {(dir.path / "missing" / "r.csv").string(), "does not exist"},
        {dir.path.string(), "it is a folder"},
        {save.string(), "exists and is not a report"},
    };
    // Root writes anywhere: the permission case only means something for others.
    if (geteuid() != 0) cases.push_back({(locked / "r.csv").string(), "Permission denied"});
    // Each case gets a fresh report and an empty error, so a message left by one path cannot
    // satisfy the next. The text must hold both the path and the reason.
    for (const Case& c : cases) {
        BalanceReport report;
        std::string error;
        EXPECT_FALSE(report.Open(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(std::filesystem::file_size(save), 20u) << "the save is untouched";
}

}  // namespace
