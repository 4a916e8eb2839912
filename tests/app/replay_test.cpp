// A session recorded with --record and played back with --input repeats
// exactly: the same stores, the same analytics lines, the same last frame.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/frame_digest.h"
#include "app/game_app.h"
#include "app/headless_runner.h"
#include "app/moment_log.h"
#include "app/run_modes.h"
#include "engine/core/engine.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/services/analytics_reporter.h"
#include "engine/store/stores.h"
#include "engine/testing/temp_folder.h"
#include "game/flow/stored_time.h"

namespace {

using engine::TempFolder;

// A file that is missing or cannot be opened gives an empty string, the same as an empty file. A
// test that compares two such texts must therefore first check that one of them has content.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every row of both tables, as text, in key order.
std::vector<std::string> DumpStore(const std::filesystem::path& db) {
    // quote() writes each value as an SQL literal, so the number 1 and the text '1' stay different
    // and a blob becomes readable text. The fixed order makes two dumps comparable line by line.
    std::vector<std::string> rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.string().c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, so it is closed here too; closing
        // a null one does nothing. The row returned holds the path, so two failed opens in
        // different folders do not compare as equal.
        sqlite3_close(h);
        return {"cannot open " + db.string()};
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT 'settings', key, quote(value) FROM settings UNION ALL "
                       "SELECT 'save', key, quote(value) FROM save ORDER BY 1, 2",
                       -1, &st, nullptr);
    // If the query could not be prepared, st is still null: the loop is skipped, finalizing null
    // does nothing, and the dump is empty.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 3; ++c) row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + " ";
        rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

// What is kept of a run once its app is gone. The last frame is held twice: as lines, which can
// show where two runs part, and as a digest, which gives one number to compare.
struct Outcome {
    std::vector<std::string> store;
    std::string analytics;
    std::vector<std::string> lastFrame;
    uint64_t digest = 0;
    long long frames = 0;
    std::string moments;  // with --moments
};

// One program run in this process, as main() drives it, in a data folder of its own.
// script, when given, is played as a player's input (before --input would be).
Outcome RunProgram(Options o, const std::filesystem::path& data,
                   std::optional<engine::InputScript> script = std::nullopt) {
    o.headless = true;
    o.dataDir = data.string();
    Outcome out;
    // Declared outside the block, the recorder is destroyed after the app. It is gone when this
    // function returns, before a later run reads the record it wrote.
    engine::InputRecorder recorder;
    {
        GameApp app(o);
        // The stored "Time" is the wall clock; every run sees the same moment.
        StoredTime::SetNowForTests(StoredTime::Moment{std::chrono::seconds{1798000000}});
        if (script) app.input().scripted().Play(std::move(*script));
        // Both this call and the next must succeed without doing anything when their option is
        // empty, since the first run names no input and the replay names no record. The checks are
        // EXPECT because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(PlayInputScript(app, o));
        EXPECT_TRUE(StartInputRecord(app, recorder, o));
        MomentLog moments;
        std::string error;
        EXPECT_TRUE(moments.Open(app, o, error)) << error;
        EXPECT_EQ(app.Start(), 0);
        EXPECT_EQ(RunHeadless(app, o), 0);
        out.frames = app.framesRun();
        // The frame is described here, inside the block, while the app that drew it still exists.
        out.lastFrame = DescribeFrame();
        out.digest = FrameDigest();
    }
    // The program's world has flushed and closed its stores as it ended.
    out.store = DumpStore(data / engine::Stores::kFileName);
    out.analytics = ReadFile(data / engine::AnalyticsReporter::kFileName);
    if (!o.momentsFile.empty()) out.moments = ReadFile(o.momentsFile);
    return out;
}

// Gives an empty string for equal lists. When one list is the beginning of the other, no line
// differs and the lengths are told instead: {a, b} against {a} gives "lengths 2 and 1".
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  " + a[i] + "\n  " + b[i];
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// The test framework builds a new fixture for each test, so each has its own root, and each run
// inside a test takes its own folder below it.
class ReplayTest : public testing::Test {
protected:
    TempFolder root{"copters-replay"};
};

// A player's session on the first level, with its enemies and its loss: the
// squad steers side to side, R restarts, and the second run steers again.
engine::InputScript PlayersSession() {
    // Positions are fractions of the screen size held at the moment of this call.
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    engine::InputScript s;
    // Presses in the middle, then moves every 0.1 s along a sine that keeps x between 0.15 and
    // 0.85 of the width. At t = 1.1 the sine of 1.87 is about 0.956, so x is about 0.83 of the
    // width. The height stays the same throughout.
    auto weave = [&](double from, double to) {
        s.PressAt(from, {0.5f * w, 0.3f * h});
        for (double t = from + 0.1; t < to; t += 0.1)
            s.MoveAt(t, {w * (0.5f + 0.35f * static_cast<float>(std::sin(1.7 * t))), 0.3f * h});
        s.ReleaseAt(to);
    };
    // The pointer is up from 16 s to 18 s, so R is pressed with no drag going on. The second drag
    // ends a second before the 27 s run does.
    weave(1.0, 16.0);
    s.KeyAt(17.0, engine::Key::R);
    weave(18.0, 26.0);
    return s;
}

TEST_F(ReplayTest, APlayersSessionPlayedBackFromItsRecordEndsTheSame) {
    const auto record = root.Path() / "session.txt";
    Options played;
    played.seed = 7;
    played.frames = 27 * 60;
    played.recordFile = record.string();
    played.momentsFile = (root.Path() / "played-moments.txt").string();
    const Outcome original = RunProgram(played, root.Path() / "played", PlayersSession());
    ASSERT_EQ(original.frames, 27 * 60);
    ASSERT_GE(std::count(original.analytics.begin(), original.analytics.end(), '\n'), 3)
        << "the level's start, its end by R and the restart's start";
    ASSERT_FALSE(original.store.empty()) << "shot enemies paid into the wallet";

    // No frame count is set here, so the length of the replay has to come from the end of the
    // record. The seed is set to the same value as in the recorded run.
    Options replayed;
    replayed.seed = 7;
    replayed.inputScript = record.string();
    replayed.momentsFile = (root.Path() / "replayed-moments.txt").string();
    const Outcome replay = RunProgram(replayed, root.Path() / "replayed");

    EXPECT_EQ(replay.frames, original.frames);
    EXPECT_EQ(original.store, replay.store) << FirstDifference(original.store, replay.store);
    EXPECT_EQ(original.analytics, replay.analytics);
    EXPECT_EQ(original.lastFrame, replay.lastFrame) << FirstDifference(original.lastFrame, replay.lastFrame);
    EXPECT_EQ(original.digest, replay.digest);
    // Pictures of a replay are picked from the moments of its record: the same ones, at the same frames.
    EXPECT_NE(original.moments.find(" run_starts\n"), std::string::npos) << original.moments;
    // Finding these moments first keeps the comparison below from passing on two empty texts.
    EXPECT_NE(original.moments.find(" enemy_dies\n"), std::string::npos) << original.moments;
    EXPECT_EQ(original.moments, replay.moments);

    // The comparison sees a difference: the same record cut short ends elsewhere.
    std::string half = ReadFile(record);
    // Cuts after the last line break at or before the middle, so no line is left half written.
    // With 100 characters and a break at index 47, the first 48 are kept.
    half.resize(half.rfind('\n', half.size() / 2) + 1);
    // The new end line keeps the run as long as the original. A different last frame then comes
    // from the input that is gone, not from a shorter run.
    half += "f=" + std::to_string(original.frames) + " end\n";
    std::ofstream(record, std::ios::trunc) << half;
    replayed.recordFile.clear();
    const Outcome cut = RunProgram(replayed, root.Path() / "cut");
    EXPECT_NE(original.lastFrame, cut.lastFrame);
    EXPECT_NE(original.digest, cut.digest);
}

TEST(InputRecord, EventsBecomeScriptLinesThatParseBackToThemselves) {
    using engine::InputEvent;
    using engine::Key;
    // The positions are picked to be hard to write as text: 0.1 has no exact binary form and
    // 3.0e-5 is very small. They are compared for exact equality below, so the record must keep
    // every digit a float needs.
    const std::vector<InputEvent> events = {
        InputEvent::PointerDown({270.25f, 300.0f}),
        InputEvent::PointerMove({0.1f, 959.999f}),
        InputEvent::PointerUp({3.0e-5f, 12.0f}),
        InputEvent::KeyDown(Key::R),
        InputEvent::KeyUp(Key::F11),
    };
    TempFolder dir{"copters-record"};
    const auto file = (dir.Path() / "r.txt").string();
    {
        engine::InputRecorder r;
        // The second argument holds a line break. The record must still load, and the count of
        // lines below shows that the break added none.
        ASSERT_TRUE(r.Open(file, "two\nlines"));
        // The frames are numbered 41 to 43 and only the middle one has events. Counted from the
        // first one recorded, 42 becomes frame 2, and the empty frame 43 still moves the end to 3.
        r.Record({41, 0.0}, {});
        r.Record({42, 0.0167}, events);
        r.Record({43, 0.0333}, {});
        EXPECT_EQ(r.framesRecorded(), 3);
    }
    std::string error;
    auto script = engine::InputScript::Load(file, &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->lines().size(), events.size() + 2);
    const auto& screen = script->lines().front();
    EXPECT_EQ(screen.action, engine::InputScriptLine::Action::Screen) << "the screen its positions are on comes first";
    EXPECT_EQ(screen.position, engine::Screen::size());
    EXPECT_EQ(script->lines().back().action, engine::InputScriptLine::Action::End);
    EXPECT_EQ(script->endFrame(), 3) << "the record ends on the last frame it saw";
    for (size_t i = 0; i < events.size(); ++i) {
        const auto& l = script->lines()[i + 1];
        EXPECT_EQ(l.clock, engine::InputScriptLine::Clock::Frame);
        EXPECT_EQ(l.at, 2.0) << "frames count from the first one recorded";
        // This relies on the pointer types standing before the key types in the enum. A pointer
        // type placed after PointerUp would be checked for its key instead.
        if (events[i].type <= engine::InputEventType::PointerUp) {
            EXPECT_EQ(l.position.x, events[i].position.x);
            EXPECT_EQ(l.position.y, events[i].position.y);
        } else {
            EXPECT_EQ(l.key, events[i].key);
        }
    }
}

// The record of a headless session (its 1080 x 1920 screen) replayed for a
// screenshot, whose surface is 540 x 960 without a record: the screenshot takes
// the screen the record names, so the drags land on the same places of the
// road and the screen's own elements stand where they stood, to the last frame.
TEST_F(ReplayTest, AHeadlessRecordReplayedForAScreenshotEndsOnTheSameFrame) {
    const auto record = root.Path() / "headless.txt";
    Options played;
    played.seed = 3;
    played.frames = 10 * 60;
    played.recordFile = record.string();
    engine::InputScript session;
    // The fixed default size is used rather than the current one, so the session does not depend
    // on the screen held when the test begins.
    const float w = static_cast<float>(engine::Screen::kDefaultWidth);
    const float h = static_cast<float>(engine::Screen::kDefaultHeight);
    session.PressAt(1.0, {0.5f * w, 0.3f * h});
    for (double t = 1.1; t < 9.5; t += 0.1)
        session.MoveAt(t, {w * (0.5f + 0.4f * static_cast<float>(std::sin(2.3 * t))), 0.3f * h});
    session.ReleaseAt(9.5);
    const Outcome headless = RunProgram(played, root.Path() / "played", session);
    ASSERT_EQ(headless.frames, 10 * 60);

    Options shot;
    shot.seed = 3;
    shot.inputScript = record.string();
    shot.screenshot = (root.Path() / "last.png").string();
    shot.dataDir = (root.Path() / "shot").string();
    // The last argument 0 leaves a driver that is already set in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    uint64_t digest = 0;
    std::vector<std::string> lastFrame;
    glm::ivec2 screen{0, 0};
    {
        GameApp app(shot);
        ASSERT_TRUE(PlayInputScript(app, shot));
        // The error output is captured because the status alone cannot tell a machine without a
        // usable OpenGL context, where the test is skipped, from a real failure.
        testing::internal::CaptureStderr();
        const int status = RunScreenshot(app, shot);
        const std::string err = testing::internal::GetCapturedStderr();
        if (status != 0 && err.find("cannot render off screen") != std::string::npos)
            GTEST_SKIP() << "no OpenGL ES 3 context here: " << err;
        ASSERT_EQ(status, 0) << err;
        EXPECT_EQ(app.framesRun(), headless.frames) << "without --frames the replay runs to its record's end";
        screen = {engine::Screen::width(), engine::Screen::height()};
        digest = FrameDigest();
        lastFrame = DescribeFrame();
    }
    EXPECT_EQ(screen, glm::ivec2(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight))
        << "the picture has the record's screen";
    EXPECT_EQ(digest, headless.digest) << "on a " << screen.x << " x " << screen.y << " screen";
    EXPECT_EQ(lastFrame, headless.lastFrame) << FirstDifference(headless.lastFrame, lastFrame);
}

TEST(InputRecord, APathItCannotOrMustNotWriteIsRefusedNamingIt) {
    TempFolder dir{"copters-record"};
    const std::string script = (dir.Path() / "taps.txt").string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is used.
    std::ofstream(script) << "t=0.5 press 10 10\n";
    const struct {
        std::string record, input, says;
    } cases[] = {
        {(dir.Path() / "no-such-folder" / "r.txt").string(), "", ": cannot write the input record"},
        {script, script, ": --record names the file --input plays"},
        {(dir.Path() / "." / "taps.txt").string(), script, ": --record names the file --input plays"},
    };
    // The third case reaches the script through a "." folder: the text differs but the file is the
    // same, so comparing the two strings is not enough. The message must still show the path as it
    // was given.
    for (const auto& c : cases) {
        Options o;
        o.recordFile = c.record;
        o.inputScript = c.input;
        o.dataDir = (dir.Path() / "data").string();
        GameApp app(o);
        engine::InputRecorder recorder;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(StartInputRecord(app, recorder, o));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.record + c.says), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data")) << "nothing else was written";
    }
    // Opening the record for writing would have emptied the script, so the refusal has to come
    // before that.
    EXPECT_EQ(ReadFile(script), "t=0.5 press 10 10\n") << "the script to play is kept";
}

}  // namespace
