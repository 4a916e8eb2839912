/*
 * Follows where the stores put their file and when they open it. The data folder comes from the
 * environment unless one is set, and the first read or write opens the store there. An explicit
 * open on another folder replaces the current one. Folder and store are process-wide, so the tests
 * close or reset what they changed.
 */
#include "engine/store/stores.h"

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "tests/engine/services/env_guard.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using engine::DataFolder;
using engine::SaveStore;
using engine::SettingsStore;
using engine::Stores;

TEST(DataFolderTest, DefaultsToTheUsersDataFolderUntilSet) {
    copters_test::EnvGuard xdg("XDG_DATA_HOME");
    xdg.Set("/somewhere/data");
    // Drops a folder left by an earlier test, so the next Get falls back to the environment.
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Get(), fs::path("/somewhere/data/copter-squad"));
    DataFolder::Set("/chosen/dir");
    EXPECT_EQ(DataFolder::Get(), fs::path("/chosen/dir"));
    DataFolder::Reset();
    EXPECT_EQ(DataFolder::Get(), fs::path("/somewhere/data/copter-squad"));
}

TEST(StoresLazyOpen, FirstUseOpensTheDataFolderCreatingIt) {
    engine::Log::SetEcho(false);
    engine::TempFolder dir;
    // Two levels are missing, so the open has to create the parent as well.
    const fs::path folder = dir.Path() / "nested" / "data";
    Stores::Close();
    DataFolder::Set(folder);
    ASSERT_FALSE(Stores::IsOpen());

    SaveStore::SetInt("level", 3);
    EXPECT_TRUE(Stores::IsOpen());
    EXPECT_TRUE(Stores::IsPersistent());
    EXPECT_EQ(Stores::DatabasePath(), folder / "save.db");
    EXPECT_TRUE(fs::is_regular_file(folder / "save.db"));

    Stores::Close();
    // The path is empty while closed, though the file remains on disk.
    EXPECT_TRUE(Stores::DatabasePath().empty());
    EXPECT_EQ(SaveStore::GetInt("level"), 3) << "reopened by itself";
    Stores::Close();
    DataFolder::Reset();
}

TEST(StoresLazyOpen, OpeningAnotherFolderSwitchesStores) {
    engine::Log::SetEcho(false);
    engine::TempFolder a, b;
    ASSERT_EQ(Stores::Open(a.Path()), Stores::OpenResult::Opened);
    SettingsStore::SetString("who", "a");
    // No Close in between: opening the second folder has to let go of the first.
    ASSERT_EQ(Stores::Open(b.Path()), Stores::OpenResult::Opened);
    EXPECT_FALSE(SettingsStore::HasKey("who"));
    SettingsStore::SetString("who", "b");
    // Going back shows that the value from the first folder was kept and not overwritten by "b".
    ASSERT_EQ(Stores::Open(a.Path()), Stores::OpenResult::Opened);
    EXPECT_EQ(SettingsStore::GetString("who"), "a");
    Stores::Close();
}

}  // namespace
