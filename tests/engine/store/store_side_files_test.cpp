// A log (save.db-wal) or journal (save.db-journal) beside the save is applied
// only when it is the save's own: one left by another save, or by another
// database, as a player restoring a backed-up save.db beside a crash's leftover
// would have it, is set aside with one line and the save is read as it is.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/read_only_child.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using copters_test::ErrorCount;
using copters_test::ReadBytes;
using copters_test::WriteBytes;
using engine::Log;
using engine::SettingsStore;
using engine::Stores;

// Runs body in a child that dies without closing anything, as a killed game.
void InAKilledChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::SetEcho(false);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void MakeSave(const fs::path& folder, int level, int money) {
    ASSERT_EQ(Stores::Open(folder), Stores::OpenResult::Opened);
    SettingsStore::SetInt("LevelPassed", level);
    SettingsStore::SetInt("Money", money);
    Stores::Close();
}

// The game's session on folder, killed after its writes: they are in the log.
void LeaveLog(const fs::path& folder, int level, int money, int extraWrites = 0) {
    InAKilledChild([&] {
        if (Stores::Open(folder) != Stores::OpenResult::Opened) _exit(2);
        for (int i = 0; i < extraWrites; ++i) SettingsStore::SetInt("Money", i);
        SettingsStore::SetInt("LevelPassed", level);
        SettingsStore::SetInt("Money", money);
    });
    ASSERT_TRUE(fs::exists(folder / "save.db-wal"));
}

// Some other program's database in write-ahead-log mode, killed mid-session.
void LeaveUnrelatedLog(const fs::path& file) {
    InAKilledChild([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE notes(id INTEGER PRIMARY KEY, text);"
                     "INSERT INTO notes(text) VALUES('milk'), ('eggs');",
                     nullptr, nullptr, nullptr);
    });
}

// A rollback-journal session on file killed halfway through a transaction big
// enough to spill pages into the file: only its journal can put it right.
void LeaveHotJournal(const fs::path& file) {
    InAKilledChild([&] {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; PRAGMA cache_size=2; BEGIN;"
                     "UPDATE settings SET value = 999999 WHERE key = 'Money';"
                     "CREATE TABLE junk(x);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                     " INSERT INTO junk SELECT randomblob(1000) FROM n;",
                     nullptr, nullptr, nullptr);
    });
    ASSERT_TRUE(fs::exists(file.string() + "-journal"));
}

std::vector<fs::path> Kept(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

class SideFileTest : public testing::Test {
public:
    void SetUp() override {
        Log::SetEcho(false);
        Stores::Close();
        Log::ClearCapture();
    }
    void TearDown() override { Stores::Close(); }

    // The player's save at rest: level 5, 314 in the wallet.
    void MakePlayersSave() { MakeSave(save.Path(), 5, 314); }

    // Opens the save and checks it reads as the player left it.
    void ExpectThePlayersSave() {
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 5);
        EXPECT_EQ(SettingsStore::GetInt("Money"), 314);
        SettingsStore::SetInt("Money", 315);
        Stores::Close();
        Log::ClearCapture();
        ASSERT_EQ(Stores::Open(save.Path()), Stores::OpenResult::Opened);
        EXPECT_EQ(SettingsStore::GetInt("Money"), 315) << "and the store goes on working";
        EXPECT_EQ(ErrorCount(), 0);
        Stores::Close();
    }

    fs::path Db() const { return save.Path() / "save.db"; }
    engine::TempFolder save, other;
};

TEST_F(SideFileTest, ALogThatIsNotTheSavesIsSetAsideNotApplied) {
    struct Case {
        const char* name;
        std::function<std::string(SideFileTest&)> foreignLog;  // the log's bytes, left beside the save
    };
    const Case cases[] = {
        {"another save's log",
         [](SideFileTest& t) {
             MakeSave(t.other.Path(), 1, 0);
             LeaveLog(t.other.Path(), 1, 777049);
             return ReadBytes(t.other.Path() / "save.db-wal");
         }},
        {"another database's log",
         [](SideFileTest& t) {
             LeaveUnrelatedLog(t.other.Path() / "notes.db");
             return ReadBytes(t.other.Path() / "notes.db-wal");
         }},
        {"this save's own later log, beside a backup from before it",
         [](SideFileTest& t) {
             const std::string backup = ReadBytes(t.Db());
             MakeSave(t.save.Path(), 9, 5000);  // played on, closed: the file moved on
             LeaveLog(t.save.Path(), 10, 6000);
             std::string log = ReadBytes(t.save.Path() / "save.db-wal");
             WriteBytes(t.Db(), backup);  // the player restores the backup
             return log;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(save.Path())) fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(other.Path())) fs::remove_all(e.path());
        MakePlayersSave();
        const std::string log = c.foreignLog(*this);
        WriteBytes(save.Path() / "save.db-wal", log);
        fs::remove(save.Path() / "save.db-shm");
        Log::ClearCapture();

        ASSERT_EQ(Stores::Open(save.Path()), Stores::OpenResult::Opened);
        ASSERT_EQ(Log::Captured().size(), 1u) << "one line";
        const std::string& line = Log::Captured()[0].text;
        EXPECT_NE(line.find((save.Path() / "save.db-wal").string() + " is not this save's"), std::string::npos) << line;
        const auto kept = Kept(save.Path(), "save.db-wal.foreign-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(line.find(kept[0].string()), std::string::npos) << line;
        EXPECT_EQ(ReadBytes(kept[0]), log) << "kept as it was";
        ExpectThePlayersSave();
    }
}

// In a folder that cannot be written the foreign log cannot be moved: the save
// is read without it, and the folder is left as it was.
TEST_F(SideFileTest, AForeignLogThatCannotBeSetAsideIsLeftOutOfTheReading) {
    MakePlayersSave();
    MakeSave(other.Path(), 1, 0);
    LeaveLog(other.Path(), 1, 777049);
    const std::string log = ReadBytes(other.Path() / "save.db-wal");
    WriteBytes(save.Path() / "save.db-wal", log);
    const std::string before = ReadBytes(Db());

    const std::string report = copters_test::InReadOnlyChild(save.Path(), [&]() -> std::string {
        Log::ClearCapture();
        CHILD_CHECK(Stores::Open(save.Path()) == Stores::OpenResult::ReadOnly);
        CHILD_CHECK(SettingsStore::GetInt("LevelPassed", 1) == 5);
        CHILD_CHECK(SettingsStore::GetInt("Money") == 314);
        CHILD_CHECK(!Log::Captured().empty());
        CHILD_CHECK(Log::Captured()[0].text.find("is not this save's") != std::string::npos);
        CHILD_CHECK(Log::Captured()[0].text.find("could not be set aside") != std::string::npos);
        SettingsStore::SetInt("Money", 400);
        CHILD_CHECK(SettingsStore::GetInt("Money") == 400);
        return "";
    });
    if (report.starts_with("SKIP")) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
    EXPECT_EQ(ReadBytes(Db()), before);
    EXPECT_EQ(ReadBytes(save.Path() / "save.db-wal"), log);
}

TEST_F(SideFileTest, TheSavesOwnLogIsAppliedAfterAKill) {
    struct Case {
        const char* name;
        int extraWrites;  // enough to begin a new log within the session
    };
    for (const Case& c : {Case{"a short session", 0}, Case{"a session long enough to begin the log again", 2500}}) {
        SCOPED_TRACE(c.name);
        engine::TempFolder folder;
        MakeSave(folder.Path(), 5, 314);
        LeaveLog(folder.Path(), 6, 420, c.extraWrites);
        // The long session began its log again (so the log is short) and the new one is tied too.
        if (c.extraWrites) {
            EXPECT_LT(fs::file_size(folder.Path() / "save.db-wal"), 1200u * (4096 + 24));
        }
        Log::ClearCapture();
        ASSERT_EQ(Stores::Open(folder.Path()), Stores::OpenResult::Opened);
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 6);
        EXPECT_EQ(SettingsStore::GetInt("Money"), 420);
        EXPECT_TRUE(Log::Captured().empty()) << Log::Captured()[0].text;
        EXPECT_TRUE(Kept(folder.Path(), "save.db-wal.foreign-").empty());
        Stores::Close();
    }
}

// Another copy of the game (or any reader) may fold the log in and empty it;
// the next write of ours begins a new log, which must be tied as well.
TEST_F(SideFileTest, ALogBegunAgainByAnotherConnectionIsStillTheSavesOwn) {
    MakePlayersSave();
    InAKilledChild([&] {
        if (Stores::Open(save.Path()) != Stores::OpenResult::Opened) _exit(2);
        SettingsStore::SetInt("Money", 400);
        sqlite3* reader = nullptr;
        if (sqlite3_open(Db().c_str(), &reader) != SQLITE_OK) _exit(3);
        if (sqlite3_exec(reader, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(4);
        SettingsStore::SetInt("LevelPassed", 7);
        SettingsStore::SetInt("Money", 450);
    });
    Log::ClearCapture();
    ASSERT_EQ(Stores::Open(save.Path()), Stores::OpenResult::Opened);
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured()[0].text;
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 7);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 450);
    Stores::Close();
}

TEST_F(SideFileTest, AJournalIsRolledBackOnlyIntoItsOwnSave) {
    // Its own: the half-written transaction is undone and the save is whole.
    MakePlayersSave();
    const std::string whole = ReadBytes(Db());
    LeaveHotJournal(Db());
    ASSERT_NE(ReadBytes(Db()), whole) << "the transaction spilled into the file";
    Log::ClearCapture();
    ASSERT_EQ(Stores::Open(save.Path()), Stores::OpenResult::Opened);
    EXPECT_TRUE(Log::Captured().empty()) << Log::Captured()[0].text;
    EXPECT_TRUE(Kept(save.Path(), "save.db-journal.foreign-").empty());
    ExpectThePlayersSave();

    // Another save's, beside the player's save, and beside a damaged one: set
    // aside before anything reads the save, so a damaged copy is the original.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "beside a damaged save" : "beside a sound save");
        for (const auto& e : fs::directory_iterator(save.Path())) fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(other.Path())) fs::remove_all(e.path());
        MakePlayersSave();
        MakeSave(other.Path(), 1, 0);
        LeaveHotJournal(other.Path() / "save.db");
        const std::string journal = ReadBytes(other.Path() / "save.db-journal");
        std::string bytes = ReadBytes(Db());
        if (damaged) {
            bytes.resize(std::size_t{4} * 4096, '\0');
            std::fill(bytes.begin() + 4096, bytes.end(), '\xAB');
            WriteBytes(Db(), bytes);
        }
        WriteBytes(save.Path() / "save.db-journal", journal);
        Log::ClearCapture();

        const Stores::OpenResult result = Stores::Open(save.Path());
        ASSERT_GE(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find((save.Path() / "save.db-journal").string() + " is not this save's"),
                  std::string::npos)
            << Log::Captured()[0].text;
        const auto kept = Kept(save.Path(), "save.db-journal.foreign-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0]), journal);
        if (damaged) {
            EXPECT_EQ(result, Stores::OpenResult::RecoveredFromDamage);
            const auto copies = Kept(save.Path(), "save.db.damaged-");
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(ReadBytes(copies[0]), bytes) << "the damaged copy is the file as it was";
            Stores::Close();
        } else {
            EXPECT_EQ(result, Stores::OpenResult::Opened);
            EXPECT_EQ(Log::Captured().size(), 1u);
            ExpectThePlayersSave();
        }
    }
}

}  // namespace
