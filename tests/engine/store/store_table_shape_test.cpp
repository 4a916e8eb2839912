// A save whose tables were edited by hand out of the store's shape (no key,
// duplicate rows, a view in a table's place) keeps every write: the table is
// rebuilt with the last value of each key and the file as it was is kept.
#include <sqlite3.h>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/read_only_child.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using copters_test::ErrorCount;
using engine::Log;
using engine::LogLevel;
using engine::SaveStore;
using engine::SettingsStore;
using engine::Stores;

// Uses a connection of its own, apart from the store. sqlite3_open creates the file if it is
// missing, so this must run before Stores::Open for the store to meet these tables.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message is allocated by SQLite and must go back through its own free, which accepts null
    // when there was no error.
    sqlite3_free(err);
    // Closed before the store opens the file, so this connection holds no lock on it.
    sqlite3_close(db);
}

// The result is unsorted, so callers check that there is exactly one entry before they use the
// first.
std::vector<fs::path> Kept(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

TEST(HandEditedTables, ATableWithoutItsKeyIsRebuiltKeepingTheLastValueOfEachKey) {
    struct Case {
        const char* name;
        const char* sql;
        const char* says;  // what the one warning names
    };
    // In the first case Money is inserted as 100 and then 314, so 314 must survive. In the second
    // the view yields WinBonus 0 and then 1, so it must read true. In the third settings stays
    // empty, because an INTEGER PRIMARY KEY column refuses text keys; only its shape is at fault.
    const Case cases[] = {
        {"no primary key, duplicate rows",
         "CREATE TABLE settings(key TEXT, value);"
         "INSERT INTO settings VALUES('Money', 100), ('LevelPassed', 5), ('Money', 314);"
         "CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value); INSERT INTO save VALUES('WinBonus', 1);",
         "settings (no key)"},
        {"a view in the table's place",
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);"
         "INSERT INTO settings VALUES('Money', 314), ('LevelPassed', 5);"
         "CREATE TABLE mine(k, v); INSERT INTO mine VALUES('WinBonus', 0), ('WinBonus', 1);"
         "CREATE VIEW save AS SELECT k AS key, v AS value FROM mine;",
         "save (a view)"},
        {"a key that is not text",
         "CREATE TABLE settings(key INTEGER PRIMARY KEY, value);"
         "CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value); INSERT INTO save VALUES('WinBonus', 1);",
         "settings (no key)"},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stores::Close();
        engine::TempFolder dir;
        Sql(dir.Path() / "save.db", c.sql);
        Log::ClearCapture();

        ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened);
        // A rebuild is a warning, not an error, and the open still counts as Opened; the one line
        // names both the table and the copy.
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_EQ(Log::Captured()[0].level, LogLevel::Warning);
        EXPECT_NE(Log::Captured()[0].text.find(c.says), std::string::npos) << Log::Captured()[0].text;
        const auto copies = Kept(dir.Path(), "save.db.before-rebuild-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(Log::Captured()[0].text.find(copies[0].string()), std::string::npos);
        EXPECT_TRUE(SaveStore::GetBool("WinBonus")) << "the last value of the key";
        // The third case has no settings rows to carry over.
        if (std::string(c.name) != "a key that is not text") {
            EXPECT_EQ(SettingsStore::GetInt("Money"), 314);
            EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 5);
        }
        // Three levels of earnings, each stored.
        for (int money : {400, 500, 600}) SettingsStore::SetInt("Money", money);
        SaveStore::SetBool("WinBonus", false);
        Stores::Close();
        Log::ClearCapture();
        ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened);
        EXPECT_EQ(SettingsStore::GetInt("Money"), 600);
        // The default is true, so false can only come from the stored value.
        EXPECT_FALSE(SaveStore::GetBool("WinBonus", true));
        EXPECT_TRUE(Log::Captured().empty()) << "rebuilt once";
        Stores::Close();
    }
}

// Where the file cannot be rebuilt (a read-only folder) the session's copy is:
// its writes are kept, not dropped.
TEST(HandEditedTables, ATableWithoutItsKeyInAReadOnlyFolderKeepsTheSessionsWritesInMemory) {
    Log::SetEcho(false);
    Stores::Close();
    engine::TempFolder dir;
    Sql(dir.Path() / "save.db",
        "CREATE TABLE settings(key TEXT, value); INSERT INTO settings VALUES('Money', 100), ('Money', 314);");
    // The file holds only a settings table, so the WinBonus write below also covers a table the
    // file never had.
    const std::string report = copters_test::InReadOnlyChild(dir.Path(), [&]() -> std::string {
        Log::ClearCapture();
        CHILD_CHECK(Stores::Open(dir.Path()) == Stores::OpenResult::ReadOnly);
        CHILD_CHECK(ErrorCount() == 1);
        // Duplicate rows are resolved as in a rebuild: the later 314 wins over 100, though the
        // file itself stays as it is.
        CHILD_CHECK(SettingsStore::GetInt("Money") == 314);
        for (int money : {400, 500, 600}) SettingsStore::SetInt("Money", money);
        CHILD_CHECK(SettingsStore::GetInt("Money") == 600);
        SaveStore::SetBool("WinBonus", true);
        CHILD_CHECK(SaveStore::GetBool("WinBonus"));
        CHILD_CHECK(ErrorCount() == 1);
        return "";
    });
    if (report.starts_with("SKIP")) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
    // The trailing dot matches copies such as save.db.damaged- or save.db.before-rebuild-, but not
    // save.db itself.
    EXPECT_TRUE(Kept(dir.Path(), "save.db.").empty()) << "nothing written beside it";
}

// The key is sound but the values sit in a column called amount, so there is nothing to rebuild
// from. The file therefore goes the way of a damaged one: an error, a copy under the damaged
// prefix and a fresh store that takes writes.
TEST(HandEditedTables, ATableWithoutAValueColumnIsDamagedAndKept) {
    Log::SetEcho(false);
    Stores::Close();
    engine::TempFolder dir;
    Sql(dir.Path() / "save.db",
        "CREATE TABLE settings(key TEXT PRIMARY KEY, amount); INSERT INTO settings VALUES('Money', 5);");
    Log::ClearCapture();
    EXPECT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::RecoveredFromDamage);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_NE(Log::Captured()[0].text.find("table settings has no value column"), std::string::npos)
        << Log::Captured()[0].text;
    EXPECT_EQ(Kept(dir.Path(), "save.db.damaged-").size(), 1u);
    SettingsStore::SetInt("Money", 7);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 7);
    Stores::Close();
}

}  // namespace
