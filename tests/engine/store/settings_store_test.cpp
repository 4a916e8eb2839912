/*
 * Checks that SettingsStore returns integers and strings exactly as written, falls back to the
 * caller's default when a key is absent or holds the other kind, and deletes one key without
 * touching its neighbours. The store's calls are static, so the tests share no object of their own
 * and rely on the StoreTest fixture for setup. Where lasting storage matters, a test writes, calls
 * Reopen() and only then checks.
 */
#include "engine/store/settings_store.h"

#include <climits>

#include "engine/core/log.h"
#include "engine/store/save_store.h"
#include "tests/engine/store/store_fixture.h"

namespace {
using engine::Log;
using engine::SaveStore;
using engine::SettingsStore;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SettingsStoreTest : public copters_test::StoreTest {};

// Keys that would break a store splicing them into SQL text.
const std::vector<std::string> kAwkwardKeys = {"music",
                                               "",
                                               "it's",
                                               R"(say "x")",
                                               "'; DROP TABLE settings; --",
                                               "%_*",
                                               "Music",
                                               std::string("nul\0key", 7),
                                               "\xC3\xA9t\xC3\xA9"};

// The keys, ints and texts are parallel lists matched by index, so a new awkward key needs an
// entry in both of the others.
TEST_F(SettingsStoreTest, IntsAndStringsSurviveAReopenUnderAwkwardKeys) {
    const std::vector<int> ints = {0, -1, 1, INT_MIN, INT_MAX, 7, 42, -99, 100000};
    const std::vector<std::string> texts = {
        "", "plain", "it's \"quoted\"", std::string("a\0b", 3), "line\nbreak", "h\xC3\xA9lico", "x", "y", "z"};
    // Stops the test here, since the loops below index all three lists by the key count.
    ASSERT_EQ(ints.size(), kAwkwardKeys.size());
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        // The prefixes keep the two kinds apart: without them SetString would replace the integer
        // just stored under the same key.
        SettingsStore::SetInt("i:" + kAwkwardKeys[i], ints[i]);
        SettingsStore::SetString("s:" + kAwkwardKeys[i], texts[i]);
    }
    Reopen();
    for (size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SettingsStore::HasKey("i:" + kAwkwardKeys[i]));
        // 12345 is not among the ints, nor "default" among the texts, so a lookup that misses
        // cannot pass by luck.
        EXPECT_EQ(SettingsStore::GetInt("i:" + kAwkwardKeys[i], 12345), ints[i]);
        EXPECT_EQ(SettingsStore::GetString("s:" + kAwkwardKeys[i], "default"), texts[i]);
    }
    // Keys match exactly: no case folding, no truncation at the NUL.
    EXPECT_FALSE(SettingsStore::HasKey("i:MUSIC"));
    // The stored key is "i:nul", a NUL byte and "key"; it would match this one if it were cut at
    // the NUL.
    EXPECT_FALSE(SettingsStore::HasKey("i:nul"));
    EXPECT_EQ(copters_test::ErrorCount(), 0);
}

TEST_F(SettingsStoreTest, MissingKeysAndTheWrongKindGiveTheDefault) {
    EXPECT_FALSE(SettingsStore::HasKey("volume"));
    EXPECT_EQ(SettingsStore::GetInt("volume", 8), 8);
    EXPECT_EQ(SettingsStore::GetString("name", "pilot"), "pilot");

    SettingsStore::SetString("volume", "12");
    // Empties the log so that the count below covers just the one read that follows.
    Log::ClearCapture();
    EXPECT_EQ(SettingsStore::GetInt("volume", 8), 8) << "a string is not parsed as a number";
    ASSERT_EQ(Log::Captured().size(), 1u) << "a hand edit is told once per read, naming the key";
    EXPECT_NE(Log::Captured()[0].text.find("settings key 'volume' holds the text '12', not a whole number; using 8"),
              std::string::npos)
        << Log::Captured()[0].text;
    // The reverse case: an integer stored where a string is asked for.
    SettingsStore::SetInt("name", 3);
    EXPECT_EQ(SettingsStore::GetString("name", "pilot"), "pilot");
    // A key counts as present whatever kind it holds, even though the getters above returned their
    // defaults.
    EXPECT_TRUE(SettingsStore::HasKey("volume"));
    EXPECT_TRUE(SettingsStore::HasKey("name"));

    // A later write of another kind replaces the value.
    SettingsStore::SetInt("volume", 5);
    EXPECT_EQ(SettingsStore::GetInt("volume", 8), 5);
    // The old text "12" is gone, since a key holds one value of one kind at a time.
    EXPECT_EQ(SettingsStore::GetString("volume", "none"), "none");
}

TEST_F(SettingsStoreTest, DeleteKeyRemovesOnlyThatSettingForGood) {
    SettingsStore::SetInt("sound", 1);
    SettingsStore::SetInt("haptics", 1);
    SaveStore::SetInt("sound", 9);  // same key, the other table
    SettingsStore::DeleteKey("sound");
    // Deleting a key that was never stored must leave the others alone.
    SettingsStore::DeleteKey("never-set");
    Reopen();
    EXPECT_FALSE(SettingsStore::HasKey("sound"));
    // The default -1 differs from the deleted value 1, so a leftover would show.
    EXPECT_EQ(SettingsStore::GetInt("sound", -1), -1);
    EXPECT_EQ(SettingsStore::GetInt("haptics"), 1);
    EXPECT_EQ(SaveStore::GetInt("sound"), 9);
}

}  // namespace
