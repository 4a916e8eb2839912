/*
 * Runs bools and ints through the progress store and reads them back, partly after closing and
 * reopening the database. The fixture opens a store in a fresh temporary folder before a test body
 * starts, so keys are absent until the test writes them. Two tests also cover defaults for absent
 * keys and the wall between the progress and settings tables.
 */
#include "engine/store/save_store.h"

#include <climits>

#include "engine/store/settings_store.h"
#include "tests/engine/store/store_fixture.h"

namespace {
using engine::SaveStore;
using engine::SettingsStore;

class SaveStoreTest : public copters_test::StoreTest {};

TEST_F(SaveStoreTest, BoolsAndIntsSurviveAReopen) {
    SaveStore::SetBool("tutorial_done", true);
    SaveStore::SetBool("vibration_unlocked", false);
    SaveStore::SetInt("level", 17);
    SaveStore::SetInt("coins", INT_MAX);
    SaveStore::SetInt("debt", INT_MIN);
    Reopen();
    EXPECT_TRUE(SaveStore::GetBool("tutorial_done"));
    // A stored false is a value, not a missing key.
    EXPECT_TRUE(SaveStore::HasKey("vibration_unlocked"));
    // The default is the opposite of the stored value, so falling back to it would fail here.
    EXPECT_FALSE(SaveStore::GetBool("vibration_unlocked", true));
    EXPECT_EQ(SaveStore::GetInt("level"), 17);
    EXPECT_EQ(SaveStore::GetInt("coins"), INT_MAX);
    EXPECT_EQ(SaveStore::GetInt("debt"), INT_MIN);
}

TEST_F(SaveStoreTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(SaveStore::HasKey("level"));
    EXPECT_TRUE(SaveStore::GetBool("level", true));
    EXPECT_EQ(SaveStore::GetInt("level", 1), 1);
    SaveStore::SetInt("level", 0);
    EXPECT_EQ(SaveStore::GetInt("level", 1), 0);
    // The integer 0 written above reads as false through GetBool, because bools share the integer
    // form.
    EXPECT_FALSE(SaveStore::GetBool("level", true));
}

TEST_F(SaveStoreTest, ProgressAndSettingsAreSeparateTables) {
    SaveStore::SetInt("level", 4);
    SettingsStore::SetInt("level", 99);
    SettingsStore::DeleteKey("level");
    EXPECT_EQ(SaveStore::GetInt("level"), 4);
    EXPECT_FALSE(SettingsStore::HasKey("level"));
    EXPECT_FALSE(SaveStore::HasKey("music"));
    SettingsStore::SetString("music", "on");
    EXPECT_FALSE(SaveStore::HasKey("music"));
}

}  // namespace
