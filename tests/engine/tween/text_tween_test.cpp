/*
 * Checks the tween that turns one text of a label into another, character by character. Run sets
 * the old text and starts a linear one-second tween, so the elapsed fraction is also the fraction
 * revealed. The cases cover differing lengths, scrambled numerals, rich text tags and characters
 * of several bytes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tween_fixture.h"

using namespace engine;
using namespace tweentest;

namespace {

struct Texts : TweenTest {
    Label* label = nullptr;
    void SetUp() override {
        TypeRegistry::RegisterComponent<Label>("TweenTestLabel");
        label = w.Create("money")->AddComponent<Label>();
    }
    Tween Run(const std::string& from, const std::string& to, bool rich = true,
              ScrambleMode mode = ScrambleMode::None) {
        // Must come before the tween, which takes the label's current text as its old one.
        label->text = from;
        return Tween::Text(label, to, 1.0f, rich, mode).SetEase(Ease::Linear);
    }
};

TEST_F(Texts, RevealsTheEndTextLeftToRightOverTheOldOne) {
    Run("0000", "1234");
    Seconds(0.25f);
    EXPECT_EQ(label->text, "1000");
    Seconds(0.25f);
    EXPECT_EQ(label->text, "1200");
    Seconds(0.5f);
    EXPECT_EQ(label->text, "1234");
}

TEST_F(Texts, TheLengthMovesFromTheOldTextsToTheNewOnes) {
    Run("123456", "99");
    Seconds(0.5f);
    // Halfway from six characters to two the length is four: one new character, then the old text
    // from its second on.
    EXPECT_EQ(label->text, "9234");
    Seconds(0.5f);
    EXPECT_EQ(label->text, "99");
    Run("", "abcd");
    Seconds(0.5f);
    EXPECT_EQ(label->text, "ab");
}

TEST_F(Texts, NumeralScramblingFillsTheCharactersNotYetFinal) {
    Run("1000", "2500", true, ScrambleMode::Numerals);
    Seconds(0.5f);
    std::set<std::string> tails;
    // These samples lie between 0.5 s and about 0.61 s; the third numeral becomes final at 0.75 s,
    // so the first two stay fixed throughout.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(label->text.size(), 4u);
        EXPECT_EQ(label->text.substr(0, 2), "25");
        for (char c : label->text.substr(2)) EXPECT_TRUE(c >= '0' && c <= '9') << label->text;
        tails.insert(label->text.substr(2));
        w.Step();
    }
    EXPECT_GT(tails.size(), 1u);  // new random numerals every frame
    Seconds(1.0f);
    EXPECT_EQ(label->text, "2500");
}

TEST_F(Texts, RichTextTagsAreCopiedWholeAndKeptBalanced) {
    Run("", "<color=#f00>1234</color>!");
    Seconds(0.5f);
    // Tags do not count towards the length: half of the five visible characters, rounded down, is
    // two. The closing tag is added although the reveal has not reached it.
    EXPECT_EQ(label->text, "<color=#f00>12</color>");
    Seconds(0.5f);
    EXPECT_EQ(label->text, "<color=#f00>1234</color>!");
    // Without rich text the tag is just characters.
    Run("", "<b>", false);
    Seconds(0.375f);
    EXPECT_EQ(label->text, "<");
}

TEST_F(Texts, CharactersAreWholeEvenWhenTheyTakeSeveralBytes) {
    Run("\xC3\xA9\xC3\xA9\xC3\xA9", "abc");  // three e-acutes
    // Gives 1.125 of three characters, so one is final. Counting bytes would cut an accented
    // character in two.
    Seconds(0.375f);
    EXPECT_EQ(label->text, "a\xC3\xA9\xC3\xA9");
    Seconds(0.625f);
    EXPECT_EQ(label->text, "abc");
}

}  // namespace
