// The command line: what it accepts, and the one-line message for what it does not.
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, ReadsTheModesAndTheirValues) {
    std::string error;
    auto o = ParseOptions(
        {"--demo", "--content", "mods/c", "--screenshot", "a.png", "--seed", "7", "--record", "in.txt"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->demo);
    EXPECT_EQ(o->contentDir, "mods/c");
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->frames, 60) << "a screenshot without --frames waits a second";
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->recordFile, "in.txt");

    o = ParseOptions({"--check-content", "--stats"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->checkContent);
    EXPECT_TRUE(o->contentDir.empty()) << "an option after --check-content is not its folder";
}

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
        {{"--frames", "0"}, "--frames needs a number of frames from 1, not '0'"},
        {{"--autoplay", "3x"}, "--autoplay needs a number of levels from 1, not '3x'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0, not '-1'"},
        {{"--fast"}, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << "got: " << error;
    }
}

}  // namespace
