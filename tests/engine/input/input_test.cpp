/*
 * Checks the path from raw pointer and key events to what game code reads through Input. Events
 * enter through the system's own scripted source or through a WindowInput added to it; a world
 * step then turns them into one frame's state, which a recording component samples in Update and
 * the fixture renders as flag strings to compare. Further tests cover the text form of input
 * scripts: parsing, error messages, loading from disk and scaling to another screen. Input has to
 * be queued before the step that should show it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/input/window_input.h"
#include "engine/testing/test_world.h"

using namespace engine;
using namespace std::string_literals;

namespace {

// What game code saw in Update, frame by frame.
struct Seen {
    int64_t frame;
    bool down, held, up;
    Vec2 position;
    bool keyDown, key, keyUp;
};

// Samples Input from inside Update, where game code would read it, so the tests check timing as a
// component sees it. With one entry per Update, seen[i] is frame i after the last clear.
class Recorder final : public Component {
public:
    std::vector<Seen> seen;
    // The one key that is sampled; a test about another key has to ask Input directly.
    Key watched = Key::R;
    void Update() override {
        seen.push_back({Time::frameCount(), Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                        Input::pointerPosition(), Input::GetKeyDown(watched), Input::GetKey(watched),
                        Input::GetKeyUp(watched)});
    }
};

// GoogleTest builds a new fixture for each test, so no held pointer, key or playing script carries
// over from one to the next.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        TypeRegistry::RegisterComponent<Recorder>("InputRecorder");
        rec = w.Create("rec")->AddComponent<Recorder>();
        w.Step();  // the recorder starts; its first Update is on the next frame
        // Drops whatever the warm-up step recorded, so that seen[0] is the first frame the test
        // itself steps.
        rec->seen.clear();
    }
    // Flags as "DHU" letters, one string per frame, for readable expectations.
    std::vector<std::string> PointerFlags() const {
        // A position that is not set shows as a dash: a new press still held is "DH-", a release
        // is "--U", and a press and release within one frame is "D-U".
        std::vector<std::string> out;
        for (const Seen& s : rec->seen)
            out.push_back(std::string(s.down ? "D" : "-") + (s.held ? "H" : "-") + (s.up ? "U" : "-"));
        return out;
    }
    std::vector<std::string> KeyFlags() const {
        std::vector<std::string> out;
        for (const Seen& s : rec->seen)
            out.push_back(std::string(s.keyDown ? "D" : "-") + (s.key ? "H" : "-") + (s.keyUp ? "U" : "-"));
        return out;
    }

    // Must stay above input and rec: members are initialised in declaration order, and input binds
    // to w.input().
    TestWorld w;
    InputSystem& input = w.input();
    Recorder* rec = nullptr;
};

TEST_F(InputTest, PressDownOnceThenHeldThenUpOnce) {
    ScriptedInput& s = input.scripted();
    // Calls on the scripted source take effect at the next step, so this press is seen[0], the
    // drag before the third step is seen[2] and the release is seen[3].
    s.Press(270, 300);
    w.Step();
    w.Step();
    s.Drag(300, 320);
    w.Step();
    s.Release();
    w.Step();
    w.Step();
    EXPECT_EQ(PointerFlags(), (std::vector<std::string>{"DH-", "-H-", "-H-", "--U", "---"}));
    EXPECT_EQ(rec->seen[0].position, Vec2(270, 300));
    EXPECT_EQ(rec->seen[2].position, Vec2(300, 320));
    EXPECT_EQ(rec->seen[3].position, Vec2(300, 320));  // released where it was dragged to
    EXPECT_EQ(rec->seen[4].position, Vec2(300, 320));  // and stays there
}

TEST_F(InputTest, KeyTapIsDownForOneFrameAndUpTheNext) {
    // One call covers two frames: down and held in the first, up in the second. No separate
    // release is needed.
    input.scripted().TapKey(Key::R);
    w.Step(3);
    EXPECT_EQ(KeyFlags(), (std::vector<std::string>{"DH-", "--U", "---"}));
    EXPECT_FALSE(Input::GetKeyDown(Key::F11));
}

TEST_F(InputTest, HeldKeyRepeatsAreNotNewPresses) {
    // The window is local to the test body and the system is given its address, so it is removed
    // again at the end, before it is destroyed. The fixture's system outlives it.
    WindowInput window;
    input.AddSource(&window);
    window.PushKeyDown(Key::R);
    w.Step();
    window.PushKeyDown(Key::R);  // the platform's auto-repeat
    w.Step();
    window.PushKeyUp(Key::R);
    w.Step();
    EXPECT_EQ(KeyFlags(), (std::vector<std::string>{"DH-", "-H-", "--U"}));
    input.RemoveSource(&window);
}

TEST_F(InputTest, APressAndReleaseInsideOneFrameShowBothEdges) {
    // A quick click between two frames must not be lost: the tap that starts a run
    // can be that short.
    WindowInput window;
    input.AddSource(&window);
    // All three events go in before a single step. Held describes the state at the end of the
    // frame, so it is clear while both edges are set: "D-U".
    window.PushPointerDown({10, 20});
    window.PushPointerMove({15, 25});
    window.PushPointerUp({15, 25});
    w.Step(2);
    EXPECT_EQ(PointerFlags(), (std::vector<std::string>{"D-U", "---"}));
    // The list belongs to the latest frame only; after the second step the press and release of
    // the first are gone from it.
    const auto& t = input.state().pointerTransitions;
    EXPECT_TRUE(t.empty());  // the second frame had none
    input.RemoveSource(&window);
}

TEST_F(InputTest, ReleaseWithoutPressAndSecondPressAreIgnored) {
    WindowInput window;
    input.AddSource(&window);
    window.PushPointerUp({1, 1});
    w.Step();
    window.PushPointerDown({2, 2});
    window.PushPointerDown({3, 3});  // a finger while the mouse is down: still one pointer
    w.Step();
    EXPECT_EQ(PointerFlags(), (std::vector<std::string>{"---", "DH-"}));
    // The second press adds no transition, yet its position is taken: the pointer ends at (3, 3),
    // not (2, 2).
    EXPECT_EQ(input.state().pointerTransitions.size(), 1u);
    EXPECT_EQ(Input::pointerPosition(), Vec2(3, 3));
    input.RemoveSource(&window);
}

TEST_F(InputTest, TouchCountFollowsAFingerNotTheMouse) {
    WindowInput window;
    input.AddSource(&window);
    window.PushPointerDown({5, 5}, /*touch=*/false);
    w.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // The mouse is let go first because a press while the pointer is down is no new press. Both
    // events share a frame, and the count follows the finger that is down at its end.
    window.PushPointerUp({5, 5});
    window.PushPointerDown({6, 6}, /*touch=*/true);
    w.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    input.RemoveSource(&window);
}

// A plain TEST, not the fixture: w.input() is not called here, and the static Input queries must
// still answer with false and zero.
TEST(InputWithoutSystem, ReadsNothing) {
    TestWorld w;
    w.Step();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScriptLinesLandOnTheirFrames) {
    std::string error;
    // The two clocks start differently. Times count from 0, so t=0 is seen[0] and t=0.05 is 0.05 *
    // 60 = 3 frames on, seen[3]. Frames count from 1, so f=6 is seen[5] and f=7 is seen[6].
    auto script = InputScript::Parse(
        "# a drag across the screen\n"
        "t=0 press 100 200\n"
        "t=0.05 drag 150 200   # three frames later at 60 per second\n"
        "f=6 release\n"
        "f=7 key r\n",
        "drag.txt", &error);
    ASSERT_TRUE(script) << error;
    input.scripted().Play(*script);
    w.Step(8);
    EXPECT_EQ(PointerFlags(), (std::vector<std::string>{"DH-", "-H-", "-H-", "-H-", "-H-", "--U", "---", "---"}));
    EXPECT_EQ(rec->seen[2].position, Vec2(100, 200));
    EXPECT_EQ(rec->seen[3].position, Vec2(150, 200));
    EXPECT_EQ(KeyFlags()[6], "DH-");
    EXPECT_EQ(KeyFlags()[7], "--U");
    EXPECT_FALSE(input.scripted().IsPlaying());
}

TEST_F(InputTest, ScriptTimesCountFromPlayNotFromTheEngineStart) {
    // Half a second passes before Play. Were times measured from the engine's start, 0.05 would
    // already be past and the press would show at once instead of in the fourth frame.
    w.Step(30);
    rec->seen.clear();
    InputScript s;
    s.PressAt(0.05, {1, 1});
    input.scripted().Play(s);
    w.Step(5);
    EXPECT_EQ(PointerFlags(), (std::vector<std::string>{"---", "---", "---", "DH-", "-H-"}));
}

TEST(InputScriptParse, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"t=0 press 1 2\nt=0.5 prss 1 2\n", "bad.txt:2: unknown action 'prss'"},
        {"press 1 2\n", "bad.txt:1: line starts with 'press'; expected a time first"},
        {"\n\nt=abc press 1 2\n", "bad.txt:3: bad time 't=abc'"},
        {"t=-1 press 1 2\n", "bad.txt:1: bad time 't=-1'"},
        {"t=1 press 1\n", "bad.txt:1: press needs a screen point"},
        {"t=1 drag 1 y\n", "bad.txt:1: drag needs a screen point"},
        {"t=1 release 5\n", "bad.txt:1: release needs a screen point"},
        {"t=1 key\n", "bad.txt:1: key needs one key name"},
        {"t=1 key F13\n", "bad.txt:1: unknown key 'F13'"},
        {"t=1\n", "bad.txt:1: missing action after t=1"},
        {"f=2.5 tap 1 1\n", "bad.txt:1: frame 'f=2.5' is not a whole number"},
        {"t=1 press 1 1\n# fine\nt=0.5 release\n", "bad.txt:3: time t=0.5 is earlier than a line before it"},
        // Numbers that are not finite (or overflow a float) would lose the pointer for good.
        {"t=1 drag nan 600\n", "bad.txt:1: drag needs a screen point: two finite numbers"},
        {"t=1 press 1 -inf\n", "bad.txt:1: press needs a screen point"},
        {"t=1 release infinity 5\n", "bad.txt:1: release needs a screen point"},
        {"t=1 tap 1e39 5\n", "bad.txt:1: tap needs a screen point"},
        {"t=nan press 1 1\n", "bad.txt:1: bad time 't=nan'"},
        {"t=inf press 1 1\n", "bad.txt:1: bad time 't=inf'"},
        {"f=inf tap 1 1\n", "bad.txt:1: bad time 'f=inf'"},
        // Frames have the bound of --frames; past int64 is out of range too, not "not whole".
        {"f=1000000000 end\n", "bad.txt:1: frame 'f=1000000000' is out of range; a script runs at most 100000000"},
        {"f=9223372036854775808 tap 1 1\n", "bad.txt:1: frame 'f=9223372036854775808' is out of range"},
        {"f=1e30 tap 1 1\n", "bad.txt:1: frame 'f=1e30' is out of range"},
        // The end is on a frame, and nothing follows it.
        {"t=2 end\n", "bad.txt:1: end needs a frame, f=N end"},
        {"f=2 end\n\n# after\nf=3 press 1 1\n", "bad.txt:4: a line after the end on line 1"},
        {"f=2 end\nf=2 end\n", "bad.txt:2: a line after the end on line 1"},
        {"f=1 screen 0 1920\n", "bad.txt:1: screen needs the screen's size"},
        {"f=1 screen 1080.5 1920\n", "bad.txt:1: screen needs the screen's size"},
        // CR alone and CR LF end lines as LF does.
        {"t=0 press 1 1\rt=0.5 jump\r", "bad.txt:2: unknown action 'jump'"},
        {"t=0 press 1 1\r\n\r\nt=0.5 jump\r\n", "bad.txt:3: unknown action 'jump'"},
        {"t=0 press 1 1\r\rt=0.5 jump\n", "bad.txt:3: unknown action 'jump'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "bad.txt", &error)) << c.text;
        // Searching backwards from position 0 can match only there, so this means "starts with".
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "text: " << c.text << "\nerror: " << error;
    }
}

TEST(InputScriptParse, ABinaryFileIsNamedWithItsBytesEscaped) {
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E of ELF is one. The s suffix keeps the length, so the zero bytes inside do not end the
    // string.
    const std::string elf =
        "\x7f"
        "ELF\x02\x01\x01\0\0\x1b[2J\xff rest"s;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(elf, "copters", &error));
    EXPECT_EQ(error.rfind("copters:1: line starts with '\\x7fELF\\x02\\x01\\x01\\x00\\x00\\x1b[2J\\xff'", 0), 0u)
        << error;
    // Holds whether char is signed or not: byte 0xff is then -1 or 255, and fails one of the two
    // bounds either way.
    for (char c : error) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte " << int(static_cast<unsigned char>(c));

    EXPECT_FALSE(InputScript::Parse("t=1 \x01\x02\n", "s.txt", &error));
    EXPECT_EQ(error.rfind("s.txt:1: unknown action '\\x01\\x02'", 0), 0u) << error;
}

TEST(InputScriptParse, ReadsEveryActionWithCommentsAndBlankLines) {
    std::string error;
    auto s = InputScript::Parse(
        "  \n"
        "t=0.25 press 270.5 300\r\n"
        "t=0.25 move 1 2\n"
        "t=1 release 3 4\n"
        "t=1.5 release\n"
        "f=10 tap 5 6\n"
        "f=10 key F11  # speed\n"
        "f=11 keydown Escape\n"
        "f=12 keyup esc\n"
        "f=40 end\n",
        "ok.txt", &error);
    ASSERT_TRUE(s) << error;
    using A = InputScriptLine::Action;
    const auto& l = s->lines();
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[0].action, A::Press);
    EXPECT_EQ(l[0].position, Vec2(270.5f, 300));
    EXPECT_DOUBLE_EQ(l[0].at, 0.25);
    EXPECT_EQ(l[0].sourceLine, 2);
    EXPECT_EQ(l[1].action, A::Move);
    EXPECT_TRUE(l[2].hasPosition);
    // A release may leave out its point, and the entry records that none was given.
    EXPECT_FALSE(l[3].hasPosition);
    EXPECT_EQ(l[4].action, A::Tap);
    EXPECT_EQ(l[4].clock, InputScriptLine::Clock::Frame);
    EXPECT_EQ(l[5].action, A::KeyTap);
    EXPECT_EQ(l[5].key, Key::F11);
    EXPECT_EQ(l[6].key, Key::Escape);
    EXPECT_EQ(l[7].action, A::KeyUp);
    EXPECT_EQ(l[8].action, A::End);
    EXPECT_EQ(s->endFrame(), 40);
    EXPECT_FALSE(InputScript::Parse("f=2 end now\n", "t.txt", &error));
    EXPECT_NE(error.find("t.txt:1: end takes nothing after it"), std::string::npos) << error;
    EXPECT_FALSE(InputScript::Parse("f=1 press 1 1\n", "t.txt")->endFrame()) << "no end: no length";

    // A record saved with CR line ends replays every line.
    auto cr = InputScript::Parse("t=0 press 1 2\rf=3 release\r# note\rf=9 end", "cr.txt", &error);
    ASSERT_TRUE(cr) << error;
    // Four lines, the comment dropped, leave three entries. The last line has no line end and must
    // still be read.
    ASSERT_EQ(cr->lines().size(), 3u);
    EXPECT_EQ(cr->lines()[1].sourceLine, 2);
    EXPECT_EQ(cr->endFrame(), 9);
}

TEST(InputScriptLoad, MissingFileAndBadFileNameThePath) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/dir/input.txt", &error));
    EXPECT_EQ(error, "/nonexistent/dir/input.txt: cannot open the input script");

    std::string path = ::testing::TempDir() + "/copters_input_bad.txt";
    {
        // The inner block closes the stream, so the text is on disk before Load opens the file.
        std::ofstream f(path);
        f << "t=0 press 1 1\nt=0.1 jump\n";
    }
    EXPECT_FALSE(InputScript::Load(path, &error));
    EXPECT_EQ(error.rfind(path + ":2: unknown action 'jump'", 0), 0u) << error;
}

TEST(InputScriptLoad, AFolderALongLineOrAnEndlessFileIsRefusedWithoutReadingItAll) {
    std::string error;
    const std::string dir = ::testing::TempDir();
    EXPECT_FALSE(InputScript::Load(dir, &error));
    EXPECT_EQ(error, dir + ": is a folder, not an input script");

    // Nothing but zero bytes, for ever: refused at the line's bound, not at the end of memory.
    EXPECT_FALSE(InputScript::Load("/dev/zero", &error));
    EXPECT_EQ(error.rfind("/dev/zero:1: line longer than 4096 bytes", 0), 0u) << error;

    const std::string path = dir + "/copters_input_long.txt";
    // The temporary stream closes at the end of this statement. The 5000 spaces would be a
    // harmless blank line if shorter; the length alone has it refused.
    std::ofstream(path, std::ios::binary) << "t=0 press 1 1\n" << std::string(5000, ' ') << "\n";
    EXPECT_FALSE(InputScript::Load(path, &error));
    EXPECT_EQ(error.rfind(path + ":2: line longer than 4096 bytes", 0), 0u) << error;
}

TEST(InputScriptLoad, LinesAcrossTheReadBufferKeepTheirNumbers) {
    // Comment lines of CR LF, so that some CR LF falls across every boundary a
    // chunked read could have; then a bad line, whose number must be exact.
    std::string text;
    int lines = 0;
    while (text.size() < 70000) {
        // Lines run from 4 to 16 bytes and repeat every 13 lines, or 130 bytes, so line ends fall
        // at shifting offsets. A CR LF cut in two by a read must count once; counting it twice
        // would make the reported number too high.
        text += "# " + std::string(static_cast<size_t>(lines % 13), 'x') + "\r\n";
        ++lines;
    }
    text += "t=1 jump\r\n";
    const std::string path = ::testing::TempDir() + "/copters_input_chunks.txt";
    // Binary mode, so that the CR LF pairs are written exactly as built.
    std::ofstream(path, std::ios::binary) << text;
    std::string error;
    EXPECT_FALSE(InputScript::Load(path, &error));
    EXPECT_EQ(error.rfind(path + ":" + std::to_string(lines + 1) + ": unknown action 'jump'", 0), 0u) << error;
}

TEST_F(InputTest, AScriptThatNamesItsScreenLandsOnTheSamePlacesOfAnother) {
    struct Case {
        const char* script;
        Vec2 screen;
        Vec2 seen;
    };
    // A position scales by the real size over the scripted one, per axis: 540 * 540 / 1080 = 270
    // and 480.5 * 960 / 1920 = 240.25. The third case scales up by two.
    const Case cases[] = {
        {"f=1 screen 1080 1920\nf=1 press 540 480.5\n", {540, 960}, {270, 240.25f}},
        {"f=1 screen 1080 1920\nf=1 press 540 480.5\n", {1080, 1920}, {540, 480.5f}},
        {"f=1 screen 540 960\nf=1 press 100 200\n", {1080, 1920}, {200, 400}},
        // Without a screen line the positions are taken as they are (records made before).
        {"f=1 press 540 480.5\n", {540, 960}, {540, 480.5f}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        std::string error;
        auto script = InputScript::Parse(c.script, "s.txt", &error);
        ASSERT_TRUE(script) << error;
        input.scripted().Play(*script);
        w.Step(1);
        EXPECT_EQ(rec->seen.back().position, c.seen) << c.script << " on " << c.screen.x;
        // Lets go before the next case, since a press on a pointer still down would not count as
        // new. Play restarts the frame count, so f=1 is again the next step.
        input.scripted().Release();
        w.Step(2);
    }
}

TEST(KeyNames, RoundTripAndAliases) {
    // Also shows that names are unique: if two keys shared one, at least one of them would not
    // come back as itself.
    for (int i = 0; i < kKeyCount; ++i) {
        Key k = static_cast<Key>(i);
        auto back = KeyFromName(KeyName(k));
        ASSERT_TRUE(back) << KeyName(k);
        EXPECT_EQ(*back, k);
    }
    // Names match in any of these letter cases, and "LEFT" is a short form of LeftArrow. A bare
    // prefix such as "Alpha" is no key.
    EXPECT_EQ(KeyFromName("alpha7"), Key::Alpha7);
    EXPECT_EQ(KeyFromName("LEFT"), Key::LeftArrow);
    EXPECT_FALSE(KeyFromName("Alpha"));
    EXPECT_FALSE(KeyFromName(""));
}

}  // namespace
