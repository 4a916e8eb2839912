// The command line: what it accepts, and the one-line message for what it does not.
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

// ParseOptions gives back a result that may be empty and puts its message in error. Each result is
// checked with ASSERT_TRUE before it is dereferenced, so a refused line ends the test with the
// parser's own message.
TEST(Options, ReadsTheModesAndTheirValues) {
    std::string error;
    auto o = ParseOptions({"--demo", "--content", "mods/c", "--screenshot", "a.png", "--seed", "7", "--record",
                           "in.txt", "--window", "390x844"},
                          error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->demo);
    EXPECT_EQ(o->contentDir, "mods/c");
    EXPECT_EQ(o->screenshot, "a.png");
    // No --frames was passed above, so the 60 has to come from the parser once --screenshot is
    // present.
    EXPECT_EQ(o->frames, 60) << "a screenshot without --frames waits a second";
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->recordFile, "in.txt");
    EXPECT_EQ(o->windowWidth, 390);
    EXPECT_EQ(o->windowHeight, 844);

    // Frame 900 is both the last shot and the frame count, so the upper bound is inclusive. The
    // table of mistakes below holds the other side of it, frame 61 with --frames 60.
    o = ParseOptions({"--screenshot", "a.png", "--frames", "900", "--shots-at", "1,300,900"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->shotsAt, (std::vector<int>{1, 300, 900}));

    // The folder of --check-content may be left out. The word after it begins with dashes, so it
    // has to be read as the next option and the content folder stays empty. An empty text in that
    // place is refused instead, as the table below shows.
    o = ParseOptions({"--check-content", "--stats"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->checkContent);
    EXPECT_TRUE(o->contentDir.empty()) << "an option after --check-content is not its folder";
}

// Each row is a whole command line and a part of the message it must give. Rows for options that
// depend on others carry the rest of a valid line, such as --autoplay 2, so that only the mistake
// under test can be refused.
TEST(Options, RefusesMistakesWithAMessageNamingTheOption) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--screenshot", ""}, "--screenshot needs a file name, not an empty text"},
        {{"--content", ""}, "--content needs a folder, not an empty text"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty text"},
        {{"--input", ""}, "--input needs a file, not an empty text"},
        {{"--record", ""}, "--record needs a file, not an empty text"},
        {{"--record"}, "--record needs a file"},
        {{"--check-content", ""}, "--check-content needs a folder or nothing"},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--frames", "0"}, "--frames needs a number of frames from 1 to 100000000, not '0'"},
        {{"--autoplay", "3x"}, "--autoplay needs a number of levels from 1, not '3x'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0, not '-1'"},
        {{"--fast"}, "unknown option '--fast'"},
        {{"--window", "390"}, "--window needs a size such as 390x844, not '390'"},
        {{"--window", "0x844"}, "--window needs a size such as 390x844, not '0x844'"},
        {{"--autoplay", "2", "--bot-skill", "1.5"}, "--bot-skill needs a skill from 0 to 1, not '1.5'"},
        {{"--autoplay", "2", "--bot-skill", "-0.1"}, "--bot-skill needs a skill from 0 to 1, not '-0.1'"},
        {{"--autoplay", "2", "--bot-skill", "nan"}, "--bot-skill needs a skill from 0 to 1, not 'nan'"},
        {{"--autoplay", "2", "--bot-skill", "0.5x"}, "--bot-skill needs a skill from 0 to 1, not '0.5x'"},
        {{"--autoplay", "2", "--bot-skill"}, "--bot-skill needs a skill from 0 to 1"},
        {{"--bot-skill", "0.5"}, "--bot-skill needs --autoplay N"},
        {{"--report", "r.csv"}, "--report needs --autoplay N"},
        {{"--autoplay", "2", "--report", ""}, "--report needs a file, not an empty text"},
        {{"--autoplay", "2", "--report", "a.txt", "--record", "a.txt"}, "--report names the file of --record"},
        {{"--moments", ""}, "--moments needs a file, not an empty text"},
        {{"--moments", "a.txt", "--input", "a.txt"}, "--moments names the file of --record, --input or --report"},
        {{"--autoplay", "2", "--report", "a.csv", "--moments", "a.csv"},
         "--moments names the file of --record, --input or --report"},
        {{"--log-level", "loud"}, "--log-level needs diagnostic, info, warning or error, not 'loud'"},
        {{"--log-level"}, "--log-level needs a level name"},
        {{"--screenshot", "a.png", "--shots-at", "30,20"}, "--shots-at needs rising frame numbers from 1"},
        {{"--screenshot", "a.png", "--shots-at", "30,,40"}, "--shots-at needs rising frame numbers from 1"},
        {{"--screenshot", "a.png", "--shots-at", "0"}, "--shots-at needs rising frame numbers from 1"},
        {{"--screenshot", "a.png", "--shots-at", "30,"}, "--shots-at needs rising frame numbers from 1"},
        {{"--shots-at", "30"}, "--shots-at needs --screenshot FILE"},
        {{"--screenshot", "a.png", "--frames", "60", "--shots-at", "61"},
         "--shots-at asks for frame 61, past --frames 60"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "damage=0"},
         "--upgrade-steps: damage needs a step from 1 to 1000, not '0'"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "firerate=3x"},
         "--upgrade-steps: firerate needs a step from 1 to 1000, not '3x'"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "winbonus=-1"},
         "--upgrade-steps: winbonus needs a level from 0 to 1000, not '-1'"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "killbonus="},
         "--upgrade-steps: killbonus needs a level from 0 to 1000, not ''"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "damage=4,speed=2"},
         "--upgrade-steps takes damage=N, firerate=N, winbonus=N or killbonus=N split by commas, not 'speed=2'"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "damage=4,"},
         "--upgrade-steps takes damage=N, firerate=N, winbonus=N or killbonus=N split by commas, not ''"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "damage"}, "--upgrade-steps takes damage=N"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps", "damage=2,damage=3"},
         "--upgrade-steps names damage twice"},
        {{"--autoplay", "2", "--data-dir", "d", "--upgrade-steps"},
         "--upgrade-steps needs a list such as damage=4,firerate=10"},
        {{"--data-dir", "d", "--upgrade-steps", "damage=2"}, "--upgrade-steps needs --autoplay N"},
        // Never the player's own save: the held steps would be stored there.
        {{"--autoplay", "2", "--upgrade-steps", "damage=2"}, "--upgrade-steps needs --data-dir DIR"},
    };
    // The error string is made anew for each row, so a message left by the row before cannot
    // satisfy this one. The checks are EXPECT, so one wrong row does not hide those after it.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error)) << c.says;
        // The text is looked for inside the message, not compared with all of it. "--record needs
        // a file" would therefore also be found in the longer "--record needs a file, not an empty
        // text".
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

// Without --bot-skill the skill is 1.0, and both ends of the range, 0 and 1, are accepted. The
// third row puts --bot-skill before --autoplay: the rule that one needs the other may not depend
// on their order, so it cannot be settled before the later words are read.
TEST(Options, ReadsTheBotsSkillAndReportWithAutoplay) {
    const struct {
        std::vector<std::string> args;
        double skill;
    } cases[] = {
        {{"--autoplay", "3"}, 1.0},
        {{"--autoplay", "3", "--bot-skill", "0"}, 0.0},
        {{"--bot-skill", "0.25", "--autoplay", "3"}, 0.25},
        {{"--autoplay", "3", "--bot-skill", "1"}, 1.0},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = ParseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_DOUBLE_EQ(o->botSkill, c.skill);
    }
    // A report also needs --autoplay, so the two are given together and both values are checked.
    std::string error;
    auto o = ParseOptions({"--autoplay", "5", "--report", "out/levels.csv"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->reportFile, "out/levels.csv");
    EXPECT_EQ(o->autoplayLevels, 5);
}

// What marks a step as not held differs by field. Damage and fire rate start at 1, so 0 is free to
// mean "not held"; the two bonuses may be held at level 0, so they use -1. "firerate=12,damage=1"
// gives {1, 12, -1, -1}, whatever the order in the text.
TEST(Options, ReadsTheHeldUpgradeSteps) {
    const struct {
        const char* text;
        UpgradePins pins;
    } cases[] = {
        {"damage=4", {4, 0, -1, -1}},
        {"firerate=12,damage=1", {1, 12, -1, -1}},
        {"damage=2,firerate=3,winbonus=0,killbonus=7", {2, 3, 0, 7}},
        {"killbonus=1000", {0, 0, -1, 1000}},
    };
    for (const auto& c : cases) {
        // The field checks below print only two numbers, so the trace adds the row's text to a
        // failure.
        SCOPED_TRACE(c.text);
        std::string error;
        // The bot run and the data folder are there because --upgrade-steps is refused without
        // either of them.
        auto o = ParseOptions({"--autoplay", "3", "--data-dir", "d", "--upgrade-steps", c.text}, error);
        ASSERT_TRUE(o) << error;
        const UpgradePins& p = o->upgradePins;
        EXPECT_EQ(p.damage, c.pins.damage);
        EXPECT_EQ(p.fireRate, c.pins.fireRate);
        EXPECT_EQ(p.winBonus, c.pins.winBonus);
        EXPECT_EQ(p.killBonus, c.pins.killBonus);
        // The test is >= 0 and not > 0: with winbonus=0 a bonus is held, at its lowest level, and
        // AnyZone must say so. For "damage=4" both bonuses are -1 and it must be false.
        EXPECT_EQ(p.AnyZone(), c.pins.winBonus >= 0 || c.pins.killBonus >= 0);
    }
    std::string error;
    auto o = ParseOptions({"--autoplay", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->upgradePins.Any()) << "without the option the bot buys as it likes";
}

}  // namespace

// The first row is an empty command line, which must be accepted and gives the default level.
// --verbose is a short way to ask for the diagnostic level.
TEST(Options, TheLogShowsWarningsUnlessAskedForMore) {
    const struct {
        std::vector<std::string> args;
        engine::LogLevel level;
    } cases[] = {
        {{}, engine::LogLevel::Warning},
        {{"--verbose"}, engine::LogLevel::Diagnostic},
        {{"--log-level", "info"}, engine::LogLevel::Info},
        {{"--log-level", "error"}, engine::LogLevel::Error},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = ParseOptions(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->logLevel, c.level);
    }
}

// The names are listed here by hand, so a new option is covered once it is added to this list.
// Each name is then checked on both sides, in the help text and in the parser.
TEST(Options, TheHelpListsEveryOptionTheParserTakes) {
    const std::string help = UsageText();
    for (const char* option :
         {"--headless", "--autoplay",   "--bot-skill",     "--report", "--seed",      "--data-dir", "--content",
          "--demo",     "--screenshot", "--upgrade-steps", "--frames", "--window",    "--shots-at", "--input",
          "--record",   "--moments",    "--check-content", "--stats",  "--log-level", "--verbose",  "--help"}) {
        // The spaces around the name belong to the check: two before it and one after it match an
        // entry of the list, not a mention inside a sentence or the start of a longer name.
        EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
        // Each one the help names is one the parser knows.
        std::vector<std::string> args = {option};
        std::string error;
        // The result is not looked at, because many options are rightly refused when they stand
        // alone: --record then asks for its file. Only the "unknown option" message counts as a
        // failure.
        ParseOptions(args, error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << option << ": " << error;
    }
    EXPECT_NE(help.find("--seed S                seed of the random source (default: 1)"), std::string::npos) << help;
    EXPECT_NE(help.find("F12 saves a screenshot"), std::string::npos);
}
