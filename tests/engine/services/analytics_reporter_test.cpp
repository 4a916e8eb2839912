/*
 * Reports events into a queue, flushes them to a file and reads that file back with an independent
 * JSON parser. A report stays in memory until a flush appends it as one line; a failed flush
 * leaves it queued for the next try. The reporter is used through static calls, so the fixture
 * gives each test its own engine, a temporary folder and an empty log capture. The tests then push
 * on the limits: odd text, unwritable folders, a full disk, a file past its size bound and
 * sessions longer than the in-memory history.
 */
#include "engine/services/analytics_reporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/testing/temp_folder.h"
#include "tests/engine/services/env_guard.h"

namespace {
namespace fs = std::filesystem;
using engine::AnalyticsReporter;
using engine::AnalyticsValue;
using engine::Log;
using engine::LogLevel;
using Json = nlohmann::ordered_json;

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty string,
// so a missing file shows up as zero lines in Lines.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The newline that ends the last line adds no empty entry, while a last line without one still
// counts. Tests can therefore compare the size directly with the number of events.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(p));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class AnalyticsTest : public testing::Test {
protected:
    // Runs after the fixture's engine and folder are built. The folder has to be set before the
    // first flush, or the events would go to the user's default data folder.
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        AnalyticsReporter::SetFolder(dir.Path());
    }

    fs::path File() const { return dir.Path() / "analytics.jsonl"; }

    // Each test's reports are its own engine's.
    engine::Engine engine;
    engine::TempFolder dir;
};

TEST_F(AnalyticsTest, FlushWritesBufferedEventsAsJsonLinesInOrder) {
    AnalyticsReporter::Report("level_start", {{"level", 3}, {"mode", "hard"}, {"bonus", true}, {"speed", 1.5}});
    AnalyticsReporter::Report("app_open");
    EXPECT_FALSE(fs::exists(File())) << "nothing is sent before a flush";
    EXPECT_EQ(AnalyticsReporter::PendingCount(), 2u);

    ASSERT_TRUE(AnalyticsReporter::Flush());
    EXPECT_EQ(AnalyticsReporter::PendingCount(), 0u);
    const auto lines = Lines(File());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event":"level_start","params":{"level":3,"mode":"hard","bonus":true,"speed":1.5}})");
    EXPECT_EQ(lines[1], R"({"event":"app_open","params":{}})");

    // Order is the caller's, not alphabetical, and survives a real parser.
    const Json first = Json::parse(lines[0]);
    // ordered_json keeps keys in the order they appear in the text; the plain json type would sort
    // them and hide a change of order.
    std::vector<std::string> keys;
    for (const auto& [k, v] : first["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "mode", "bonus", "speed"}));
    // The kinds are checked as well as the text, so a reader gets 3 as an integer, 1.5 as a float
    // and true as a boolean rather than as strings.
    EXPECT_TRUE(first["params"]["level"].is_number_integer());
    EXPECT_TRUE(first["params"]["speed"].is_number_float());
    EXPECT_TRUE(first["params"]["bonus"].is_boolean());
}

TEST_F(AnalyticsTest, LaterFlushesAppendAndKeepWhatIsThere) {
    AnalyticsReporter::Report("a", {{"n", 1}});
    ASSERT_TRUE(AnalyticsReporter::Flush());
    // The queue is empty after the first flush, so this one has nothing to write; it must succeed
    // and add no line, which the count of three below confirms.
    ASSERT_TRUE(AnalyticsReporter::Flush()) << "an empty flush is fine";
    AnalyticsReporter::Report("b", {{"n", 2}});
    AnalyticsReporter::Report("c", {{"n", 3}});
    ASSERT_TRUE(AnalyticsReporter::Flush());

    const auto lines = Lines(File());
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Json j = Json::parse(lines[i]);
        EXPECT_EQ(j["event"], std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(j["params"]["n"], static_cast<int>(i + 1));
    }
    // Reported keeps events after they have been flushed, unlike the pending queue, so all three
    // are still here.
    ASSERT_EQ(AnalyticsReporter::Reported().size(), 3u);
    EXPECT_EQ(AnalyticsReporter::Reported()[1].event, "b");
    EXPECT_EQ(AnalyticsReporter::Reported()[1].params[0].second, AnalyticsValue(2));
}

// text goes into the reporter and parsed is what must come back. The two differ just where the
// input is not valid UTF-8, which JSON text cannot carry.
struct TextCase {
    const char* name;
    std::string text;
    std::string parsed;  // what a JSON reader must get back
};

class AnalyticsEscapingTest : public AnalyticsTest, public testing::WithParamInterface<TextCase> {};

TEST_P(AnalyticsEscapingTest, EventNamesKeysAndValuesReadBackExactly) {
    const TextCase& c = GetParam();
    // The same text serves as event name, key and string value, so all three places must be
    // escaped. The plain parameter after it shows that the line goes on correctly past the odd
    // text.
    AnalyticsReporter::Report(c.text, {{c.text, c.text}, {"after", 1}});
    ASSERT_TRUE(AnalyticsReporter::Flush());
    const auto lines = Lines(File());
    ASSERT_EQ(lines.size(), 1u) << "a raw newline would split the event";
    Json j;
    ASSERT_NO_THROW(j = Json::parse(lines[0])) << lines[0];
    EXPECT_EQ(j["event"].get<std::string>(), c.parsed);
    ASSERT_EQ(j["params"].size(), 2u);
    EXPECT_EQ(j["params"].begin().key(), c.parsed);
    EXPECT_EQ(j["params"].begin().value().get<std::string>(), c.parsed);
    EXPECT_EQ(j["params"]["after"], 1);
}

// ControlBytes passes a length of 5 because the text holds a zero byte, where a plain C string
// would end. BrokenUtf8 is split into pieces because a hex escape would otherwise swallow the
// following b. In the last two cases each bad byte comes back as its own EF BF BD, so three bad
// bytes give three replacements. The lambda turns the names into test names, for which googletest
// wants letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnalyticsEscapingTest,
    testing::Values(TextCase{"Plain", "plain", "plain"}, TextCase{"Empty", "", ""},
                    TextCase{"Quotes", R"(say "hi")", R"(say "hi")"},
                    TextCase{"Backslash", R"(C:\path\n)", R"(C:\path\n)"},
                    TextCase{"Newlines", "a\nb\r\tc", "a\nb\r\tc"},
                    TextCase{"ControlBytes", std::string("\x01\x1f\x7f\0z", 5), std::string("\x01\x1f\x7f\0z", 5)},
                    TextCase{"Unicode", "h\xC3\xA9lico \xF0\x9F\x9A\x81", "h\xC3\xA9lico \xF0\x9F\x9A\x81"},
                    TextCase{"BrokenUtf8",
                             "a\xFF"
                             "b\xC3",
                             "a\xEF\xBF\xBD"
                             "b\xEF\xBF\xBD"},
                    TextCase{"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(AnalyticsTest, NumbersKeepTheirKind) {
    AnalyticsReporter::Report("n", {{"whole", 2.0},
                                    {"tenth", 0.1},
                                    {"big", 1e300},
                                    {"nan", std::nan("")},
                                    {"min", std::numeric_limits<int>::min()},
                                    {"f", 0.25f}});
    ASSERT_TRUE(AnalyticsReporter::Flush());
    const Json p = Json::parse(Lines(File()).at(0))["params"];
    // 2.0 must be written with a sign of being a float, since a bare 2 would be parsed as an
    // integer.
    EXPECT_TRUE(p["whole"].is_number_float());
    EXPECT_EQ(p["whole"].get<double>(), 2.0);
    // Exact equality on 0.1 and 1e300 needs enough digits in the file for the parser to rebuild
    // the same double.
    EXPECT_EQ(p["tenth"].get<double>(), 0.1);
    EXPECT_EQ(p["big"].get<double>(), 1e300);
    EXPECT_TRUE(p["nan"].is_null()) << "JSON has no NaN";
    EXPECT_EQ(p["min"].get<int>(), std::numeric_limits<int>::min());
    // 0.25 is exact in binary, so widening the float to a double changes nothing; 0.1f would not
    // equal 0.1 here.
    EXPECT_EQ(p["f"].get<double>(), 0.25);
}

TEST_F(AnalyticsTest, FailedFlushKeepsEventsForTheNextOne) {
    const fs::path blocker = dir.Path() / "not-a-folder";
    // A plain file stands where a folder is needed, so creating data beneath it fails whatever
    // rights the test runs with.
    std::ofstream(blocker) << "x";
    AnalyticsReporter::SetFolder(blocker / "data");
    AnalyticsReporter::Report("level_end", {{"level", 1}});
    AnalyticsReporter::Report("level_end", {{"level", 2}});

    EXPECT_FALSE(AnalyticsReporter::Flush());
    EXPECT_EQ(AnalyticsReporter::PendingCount(), 2u);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Error);
    EXPECT_NE(Log::Captured()[0].text.find((blocker / "data" / "analytics.jsonl").string()), std::string::npos)
        << Log::Captured()[0].text;

    // Neither folder exists yet, so the flush has to create both levels. The two events held back
    // earlier must then arrive once each.
    AnalyticsReporter::SetFolder(dir.Path() / "later" / "made");
    ASSERT_TRUE(AnalyticsReporter::Flush());
    EXPECT_EQ(Lines(dir.Path() / "later" / "made" / "analytics.jsonl").size(), 2u);
}

// A data folder that cannot be written for a whole session: one error, not one
// per flush, and a queue that stops growing; the newest events reach the file
// once it can be written.
TEST_F(AnalyticsTest, AnUnwritableFolderLogsOnceAndKeepsTheNewestEvents) {
    const fs::path blocker = dir.Path() / "not-a-folder";
    std::ofstream(blocker) << "x";
    AnalyticsReporter::SetFolder(blocker / "data");
    // Five more than the queue can hold, so exactly the five oldest must be dropped while nothing
    // can be written.
    const int total = static_cast<int>(AnalyticsReporter::kMaxPending) + 5;
    for (int i = 1; i <= total; ++i) {
        AnalyticsReporter::Report("level_start", {{"level_number", i}});
        if (i % 250 == 0) {
            EXPECT_FALSE(AnalyticsReporter::Flush());
        }
    }
    // The failed flushes in the loop and this one together may log just one error, which the
    // capture count below checks.
    EXPECT_FALSE(AnalyticsReporter::Flush());
    EXPECT_EQ(AnalyticsReporter::PendingCount(), AnalyticsReporter::kMaxPending);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Error);

    Log::ClearCapture();
    AnalyticsReporter::SetFolder(dir.Path());
    ASSERT_TRUE(AnalyticsReporter::Flush());
    const std::vector<std::string> lines = Lines(File());
    ASSERT_EQ(lines.size(), AnalyticsReporter::kMaxPending);
    // Events 1 to 5 were pushed out, so the file starts at 6 and ends at total, which makes
    // kMaxPending lines.
    EXPECT_EQ(Json::parse(lines.front())["params"]["level_number"], 6);
    EXPECT_EQ(Json::parse(lines.back())["params"]["level_number"], total);
    // The capture was cleared before the flush, so this single line belongs to the successful
    // write: the loss is told once the file can be written again.
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("the oldest 5 events were lost"), std::string::npos)
        << Log::Captured()[0].text;

    // A new failure later in the session is news again.
    Log::ClearCapture();
    // The successful flush in between ended the first run of failures, so a new error is due; the
    // second failure below adds none.
    AnalyticsReporter::SetFolder(blocker / "data");
    AnalyticsReporter::Report("level_end");
    EXPECT_FALSE(AnalyticsReporter::Flush());
    EXPECT_FALSE(AnalyticsReporter::Flush());
    EXPECT_EQ(Log::Captured().size(), 1u);
}

// Past its bound the file moves aside to one older file: the two together stay
// near twice the bound however long the game is played, and no line is cut.
TEST_F(AnalyticsTest, TheFileStaysBoundedByMovingAsideToOneOlderFile) {
    const fs::path older = dir.Path() / AnalyticsReporter::kOlderFileName;
    // Each event carries 400 bytes of padding, so the 12000 events below come to more than 4.8
    // million bytes.
    const std::string pad(400, 'x');
    int reported = 0;
    std::size_t moves = 0;
    // Enough for the file to pass its bound several times over.
    while (reported < 12000) {
        for (int i = 0; i < 10; ++i) AnalyticsReporter::Report("level_end", {{"n", ++reported}, {"pad", pad}});
        ASSERT_TRUE(AnalyticsReporter::Flush());
        // Checked after every flush, so the move has to happen before a batch would take the
        // current file over the bound, not at some later flush.
        EXPECT_LE(fs::file_size(File()), AnalyticsReporter::kMaxFileBytes);
    }
    for (const engine::LogLine& l : Log::Captured())
        moves += l.text.find("moved it to " + older.string()) != std::string::npos;
    // From the second move on an older file is already there and has to be replaced, so three
    // moves test that as well as the first move.
    EXPECT_GE(moves, 3u) << "one line each time it moves";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(older), AnalyticsReporter::kMaxFileBytes);
    // The older file ends where the current one begins, whole lines in both.
    const auto olderLines = Lines(older);
    const auto lines = Lines(File());
    ASSERT_FALSE(olderLines.empty());
    ASSERT_FALSE(lines.empty());
    // Consecutive numbers on both sides of the cut show that no event was lost or written twice in
    // the latest move.
    EXPECT_EQ(Json::parse(olderLines.back())["params"]["n"].get<int>() + 1,
              Json::parse(lines.front())["params"]["n"].get<int>());
    EXPECT_EQ(Json::parse(lines.back())["params"]["n"].get<int>(), reported);
}

// A full disk (writes to /dev/full fail with "No space left on device") at the
// last flush: the player's log says how many events never reached the file.
TEST_F(AnalyticsTest, AFullDiskAtExitSaysHowManyEventsWereLost) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // The link stands at the reporter's own path, so the file can be opened but what is written to
    // it fails. This reaches a later failure than a missing folder does.
    fs::create_symlink("/dev/full", File());
    for (int i = 1; i <= 3; ++i) AnalyticsReporter::Report("level_start", {{"level_number", i}});
    EXPECT_FALSE(AnalyticsReporter::Flush());
    // Joins the three events kept by the failed flush, which makes the four that FlushAtExit must
    // count as lost.
    AnalyticsReporter::Report("level_end", {{"level_number", 3}});
    // Drops what the first flush logged, so the one line expected below has to come from
    // FlushAtExit, even though the failure was already known.
    Log::ClearCapture();

    EXPECT_EQ(AnalyticsReporter::FlushAtExit(), 4u);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].level, LogLevel::Error);
    EXPECT_NE(Log::Captured()[0].text.find(File().string() + " at exit; 4 unsent events were lost"), std::string::npos)
        << Log::Captured()[0].text;
    // The exit flush gives up what it could not write, where an ordinary failed flush keeps it.
    EXPECT_EQ(AnalyticsReporter::PendingCount(), 0u);

    // With nothing left to send, or once the file can be written, no loss is said.
    Log::ClearCapture();
    // Removes the link and not the device behind it, so the next write creates an ordinary file.
    fs::remove(File());
    EXPECT_EQ(AnalyticsReporter::FlushAtExit(), 0u);
    AnalyticsReporter::Report("level_start", {{"level_number", 4}});
    EXPECT_EQ(AnalyticsReporter::FlushAtExit(), 0u);
    EXPECT_EQ(Lines(File()).size(), 1u);
    for (const engine::LogLine& l : Log::Captured()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(AnalyticsTest, ALongSessionKeepsOnlyTheNewestReportedEventsInMemoryButWritesThemAll) {
    const std::size_t keep = AnalyticsReporter::kMaxReported;
    // More than twice the limit, so the history has to drop old events over a long run and not
    // just once.
    const int total = static_cast<int>(keep) * 2 + 5;
    for (int i = 1; i <= total; ++i) {
        AnalyticsReporter::Report("level_start", {{"level_number", i}});
        // Regular flushes keep the unsent queue short; events dropped from that queue would be
        // missing from the file and spoil the line count below.
        if (i % 100 == 0) {
            ASSERT_TRUE(AnalyticsReporter::Flush());
        }
    }
    ASSERT_TRUE(AnalyticsReporter::Flush());

    const auto& kept = AnalyticsReporter::Reported();
    ASSERT_EQ(kept.size(), keep);
    EXPECT_EQ(AnalyticsReporter::ReportedTotal(), static_cast<std::size_t>(total));
    // Reported()[i] is event number ReportedTotal() - size() + i (from 0), so level i + 1 + that.
    const int firstKept = total - static_cast<int>(keep) + 1;
    // With a limit of 100, for example, total would be 205 and the first kept level 205 - 100 + 1
    // = 106.
    EXPECT_EQ(kept.front().params[0].second, AnalyticsValue(firstKept));
    EXPECT_EQ(kept.back().params[0].second, AnalyticsValue(total));
    EXPECT_EQ(kept[10].params[0].second, AnalyticsValue(firstKept + 10));

    const auto lines = Lines(File());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(total)) << "the file has every event, not only the kept ones";
    EXPECT_EQ(Json::parse(lines.front())["params"]["level_number"], 1);
}

TEST_F(AnalyticsTest, ALineCutShortEarlierDoesNotSwallowTheNextEvent) {
    // Prepares one whole line and one broken off without a newline, as an interrupted write would
    // leave them.
    std::ofstream(File(), std::ios::binary) << "{\"event\":\"ok\",\"params\":{}}\n{\"event\":\"cut";
    AnalyticsReporter::Report("next", {{"level", 4}});
    ASSERT_TRUE(AnalyticsReporter::Flush());
    const auto lines = Lines(File());
    // The flush has to end the broken line first. It then stays as it was, and the new event gets
    // a line of its own that still parses.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"cut");
    EXPECT_EQ(Json::parse(lines[2])["params"]["level"], 4);
}

TEST(AnalyticsDefaultFolder, IsTheUsersDataFolderCreatedOnFlush) {
    Log::SetEcho(false);
    engine::TempFolder dir;
    copters_test::EnvGuard xdg("XDG_DATA_HOME");
    // The variable is set before the engine is made, so the folder applies from its start. The
    // engine is also destroyed first, before the variable is restored and the folder removed.
    xdg.Set(dir.Path().string());
    engine::Engine engine;
    EXPECT_EQ(AnalyticsReporter::FilePath(), dir.Path() / "copter-squad" / "analytics.jsonl");
    AnalyticsReporter::Report("app_open");
    ASSERT_TRUE(AnalyticsReporter::Flush());
    EXPECT_EQ(Lines(dir.Path() / "copter-squad" / "analytics.jsonl").size(), 1u);
}

}  // namespace
