// A save that can be read but not written (a full disk, a lock held by another
// program, a read-only folder) is played from, the session's changes are kept
// in memory over it, and they reach the file as soon as it takes them again.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "engine/store/sqlite_store_backend.h"
#include "tests/engine/store/faulty_vfs.h"
#include "tests/engine/store/read_only_child.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using copters_test::ErrorCount;
using copters_test::FaultyVfs;
using copters_test::ReadBytes;
using engine::Log;
using engine::LogLevel;
using engine::SaveStore;
using engine::SettingsStore;
using engine::Stores;

int InfoCount(std::string_view part) {
    int n = 0;
    for (const auto& l : Log::Captured()) n += l.level == LogLevel::Info && l.text.find(part) != std::string::npos;
    return n;
}

class ReadButNotWrittenTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Stores::SetBackend(nullptr);
        Log::ClearCapture();
    }
    void TearDown() override {
        FaultyVfs::Get().diskFull = false;
        Stores::SetBackend(nullptr);
    }

    // Serves the stores through the failing file layer, waiting for no lock
    // and trying the file again at every write.
    static void UseFaultyLayer() {
        engine::SqliteStoreOptions o;
        o.vfs = FaultyVfs::Get().kName;
        o.busyTimeoutMs = 0;
        o.retryInterval = std::chrono::milliseconds(0);
        Stores::SetBackend(std::make_unique<engine::SqliteStoreBackend>(o));
    }

    // The player's good save: level 5 and 314 in the wallet, at rest.
    void MakeSave() {
        Stores::SetBackend(nullptr);
        ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened);
        SettingsStore::SetInt("LevelPassed", 5);
        SettingsStore::SetInt("Money", 314);
        SaveStore::SetBool("WinBonus", true);
        Stores::Close();
    }

    // Reopens the file as the next start of the game would and reads it.
    void ExpectOnFile(int level, int money) {
        Stores::SetBackend(nullptr);
        Log::ClearCapture();
        ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened);
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), level);
        EXPECT_EQ(SettingsStore::GetInt("Money"), money);
        EXPECT_TRUE(SaveStore::GetBool("WinBonus"));
        EXPECT_EQ(ErrorCount(), 0);
        Stores::Close();
    }

    fs::path Db() const { return dir.Path() / "save.db"; }
    engine::TempFolder dir;
};

TEST_F(ReadButNotWrittenTest, AFullDiskAtStartPlaysFromTheSaveAndWritesTheSessionWhenSpaceComesBack) {
    MakeSave();
    UseFaultyLayer();
    FaultyVfs::Get().diskFull = true;
    Log::ClearCapture();

    EXPECT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::ReadOnly);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 5);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 314);
    ASSERT_EQ(ErrorCount(), 1);
    EXPECT_NE(Log::Captured()[0].text.find(Db().string()), std::string::npos) << Log::Captured()[0].text;
    EXPECT_FALSE(Stores::IsPersistent());

    SettingsStore::SetInt("Money", 400);
    SettingsStore::SetInt("LevelPassed", 6);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 400) << "the session's writes over the file's values";
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 6);
    EXPECT_EQ(ErrorCount(), 1) << "said once";

    FaultyVfs::Get().diskFull = false;
    SettingsStore::SetInt("Money", 450);
    EXPECT_TRUE(Stores::IsPersistent()) << "back on the file at the next write";
    EXPECT_EQ(InfoCount("writing to " + Db().string() + " again"), 1);
    EXPECT_EQ(ErrorCount(), 1);
    Stores::Close();
    ExpectOnFile(6, 450);
}

// The disk fills at level 3 and frees at level 14; the session ends at level
// 30. The file ends with the session's values, whether space came back before
// a later write or only before the close.
TEST_F(ReadButNotWrittenTest, AFullDiskMidSessionLogsOnceAndTheFileGetsTheSessionsValuesWhenItIsBack) {
    for (const bool backOnlyAtClose : {false, true}) {
        SCOPED_TRACE(backOnlyAtClose ? "space back at the close" : "space back mid-session");
        engine::TempFolder folder;
        UseFaultyLayer();
        ASSERT_EQ(Stores::Open(folder.Path()), Stores::OpenResult::Opened);
        SettingsStore::SetString("Time", "01/04/2027 10:00:00");
        SaveStore::SetBool("WinBonus", true);
        Log::ClearCapture();
        int money = 0;
        for (int level = 2; level <= 30; ++level) {
            if (level == 3) FaultyVfs::Get().diskFull = true;
            if (level == 14 && !backOnlyAtClose) FaultyVfs::Get().diskFull = false;
            money += 84;
            SettingsStore::SetInt("Money", money);
            SettingsStore::SetInt("LevelPassed", level);
            if (level == 20) SettingsStore::DeleteKey("Time");
            EXPECT_EQ(Stores::IsPersistent(), level < 3 || (level >= 14 && !backOnlyAtClose)) << "level " << level;
        }
        FaultyVfs::Get().diskFull = false;
        EXPECT_GT(FaultyVfs::Get().writesRefused.load(), 0);
        Stores::Close();
        EXPECT_EQ(ErrorCount(), 1) << "one line when it fails";
        EXPECT_EQ(InfoCount("again"), 1) << "one when it is back";

        Stores::SetBackend(nullptr);
        ASSERT_EQ(Stores::Open(folder.Path()), Stores::OpenResult::Opened);
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 30);
        EXPECT_EQ(SettingsStore::GetInt("Money"), money);
        EXPECT_FALSE(SettingsStore::HasKey("Time")) << "an erase is a change too";
        EXPECT_TRUE(SaveStore::GetBool("WinBonus"));
        Stores::Close();
    }
}

TEST_F(ReadButNotWrittenTest, ADiskStillFullAtTheCloseSaysWhatIsLostAndLeavesTheFileAsItWas) {
    MakeSave();
    UseFaultyLayer();
    FaultyVfs::Get().diskFull = true;
    ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::ReadOnly);
    SettingsStore::SetInt("Money", 999);
    SettingsStore::SetInt("LevelPassed", 7);
    Log::ClearCapture();
    Stores::Close();
    ASSERT_EQ(ErrorCount(), 1);
    EXPECT_NE(Log::Captured()[0].text.find("the 2 changes of this session that it has not got are lost"),
              std::string::npos)
        << Log::Captured()[0].text;
    FaultyVfs::Get().diskFull = false;
    ExpectOnFile(5, 314);
}

// Another program holds the file: a writer's lock still lets it be read and
// played from; a lock that keeps even readers out leaves defaults, and then
// the file is never written over with them.
TEST_F(ReadButNotWrittenTest, ASaveLockedForWritingIsPlayedFromAndWrittenOnceTheLockGoes) {
    MakeSave();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES('Other', 1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    UseFaultyLayer();
    Log::ClearCapture();

    EXPECT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::ReadOnly);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 5);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 314);
    SettingsStore::SetInt("Money", 400);
    EXPECT_FALSE(Stores::IsPersistent());
    EXPECT_EQ(ErrorCount(), 1);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    SettingsStore::SetInt("LevelPassed", 6);
    EXPECT_TRUE(Stores::IsPersistent());
    EXPECT_EQ(SettingsStore::GetInt("Other"), 1) << "the other program's write is kept";
    Stores::Close();
    ExpectOnFile(6, 400);
}

TEST_F(ReadButNotWrittenTest, ASaveLockedEvenForReadingIsNeverWrittenOverWithDefaults) {
    MakeSave();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    UseFaultyLayer();
    Log::ClearCapture();

    EXPECT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::InMemory);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 1) << "nothing could be read";
    SettingsStore::SetInt("LevelPassed", 2);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    SettingsStore::SetInt("Money", 20);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 2);
    EXPECT_FALSE(Stores::IsPersistent());
    Stores::Close();
    ExpectOnFile(5, 314);
}

// A killed game leaves its save in write-ahead-log mode, the latest values in
// the log; in a folder that cannot be written it is still read whole.
TEST_F(ReadButNotWrittenTest, ALoggedSaveInAReadOnlyFolderIsReadWithItsLog) {
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "log and index left" : "log left, index gone");
        engine::TempFolder folder;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetEcho(false);
            if (Stores::Open(folder.Path()) != Stores::OpenResult::Opened) _exit(2);
            SettingsStore::SetInt("LevelPassed", 5);
            SettingsStore::SetInt("Money", 314);
            _exit(0);  // killed: never closed
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(fs::exists(folder.Path() / "save.db-wal"));
        if (!withIndex) fs::remove(folder.Path() / "save.db-shm");
        const std::string before = ReadBytes(folder.Path() / "save.db");

        const std::string report = copters_test::InReadOnlyChild(folder.Path(), [&]() -> std::string {
            Log::ClearCapture();
            const Stores::OpenResult r = Stores::Open(folder.Path());
            CHILD_CHECK(r == Stores::OpenResult::Opened || r == Stores::OpenResult::ReadOnly);
            CHILD_CHECK(SettingsStore::GetInt("LevelPassed", 1) == 5);
            CHILD_CHECK(SettingsStore::GetInt("Money") == 314);
            SettingsStore::SetInt("Money", 400);
            CHILD_CHECK(SettingsStore::GetInt("Money") == 400);
            CHILD_CHECK(SettingsStore::GetInt("LevelPassed", 1) == 5);
            CHILD_CHECK(!Stores::IsPersistent());
            CHILD_CHECK(ErrorCount() == 1);
            return "";
        });
        if (report.starts_with("SKIP")) GTEST_SKIP() << report;
        EXPECT_EQ(report, "");
        EXPECT_EQ(ReadBytes(folder.Path() / "save.db"), before) << "the folder was not written";
    }
}

}  // namespace
