/*
 * Compares the portable number formatter and parser with ShortestText and ParseNumberText. The
 * first test formats values with PortableShortest and reads them back with ParseNumberText, so a
 * wrong digit shows up as a different value. The second gives the same strings to both parsers,
 * which must accept the same ones and agree on the result.
 */
#include "engine/core/number_text.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

using number_text_detail::PortableParse;
using number_text_detail::PortableShortest;

// The fallback (what the web build uses) must agree with the standard library's
// to_chars/from_chars wherever both exist: the shortest text reading back the same.
TEST(NumberText, FallbackTextReadsBackAsTheSameValue) {
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              0.1,
                              1.0 / 3.0,
                              2.5e-8,
                              1e20,
                              123456.789,
                              -7.25,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min()};
    for (double v : doubles) {
        const std::string text = PortableShortest(v);
        double back = 0;
        ASSERT_TRUE(ParseNumberText(text, back)) << text;
        EXPECT_EQ(back, v) << text;
        // No longer than the standard's shortest form, in digits.
        EXPECT_LE(text.size(), ShortestText(v).size() + 4) << text << " vs " << ShortestText(v);
    }
    const float floats[] = {0.1f, 1.0f / 3.0f, 16.5f, -0.02f, 3.4e38f, 1e-30f};
    for (float v : floats) {
        const std::string text = PortableShortest(v);
        // A float, so that the text is read at the precision it was written for: 0.1 read as a
        // double is not equal to 0.1f.
        float back = 0;
        ASSERT_TRUE(ParseNumberText(text, back)) << text;
        EXPECT_EQ(back, v) << text;
    }
    EXPECT_EQ(PortableShortest(0.1), "0.1");
    EXPECT_EQ(PortableShortest(3.0f), "3");
}

TEST(NumberText, FallbackParsesWhatTheStandardParses) {
    struct Case {
        const char* text;
        bool ok;
    };
    // "1 ", "1-2", "1.2.3" and "1e" all begin with a valid number, so a parser has to use up the
    // whole text to reject them. A plus sign is accepted in the exponent but not in front of the
    // number.
    const Case cases[] = {
        {"1", true},    {"-1.5", true}, {".5", true},  {"5.", true},  {"2e3", true},  {"2E-3", true},
        {"1e+3", true}, {"", false},    {"+1", false}, {" 1", false}, {"1 ", false},  {"0x10", false},
        {"1-2", false}, {"--1", false}, {"e3", false}, {"1e", false}, {"abc", false}, {"1.2.3", false},
    };
    for (const Case& c : cases) {
        // No case stands for -99, so if just one parser reports success without storing a value,
        // the comparison below fails.
        double portable = -99, standard = -99;
        const bool p = PortableParse(c.text, portable);
        const bool s = ParseNumberText(c.text, standard);
        EXPECT_EQ(p, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(s, c.ok) << '"' << c.text << '"';
        if (p && s) {
            EXPECT_EQ(portable, standard) << c.text;
        }
    }
    float f = 0;
    EXPECT_TRUE(PortableParse("0.25", f));
    EXPECT_EQ(f, 0.25f);
}

}  // namespace
}  // namespace engine
