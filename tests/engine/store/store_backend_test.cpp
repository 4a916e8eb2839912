// The stores behind their backend: the facades' meaning (kinds, defaults,
// booleans as 0 and 1, the 32-bit range) holds for any backend, and the SQLite
// one reads a save.db written by plain SQL in the stored format.
#include "engine/store/store_backend.h"

#include <sqlite3.h>

#include <map>
#include <utility>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using engine::DataFolder;
using engine::SaveStore;
using engine::SettingsStore;
using engine::StoredValue;
using engine::Stores;
using engine::StoreTable;

// A backend that keeps values in a map and notes how it was opened.
class MapBackend final : public engine::StoreBackend {
public:
    // Borrowed from the test, which can then look at stored values and plant its own after the
    // backend itself has been handed to Stores.
    std::map<std::pair<StoreTable, std::string>, StoredValue>* values;
    fs::path* openedWith;
    explicit MapBackend(std::map<std::pair<StoreTable, std::string>, StoredValue>* v, fs::path* opened)
        : values(v), openedWith(opened) {}

    // Records the folder so the test can see when and where the facades opened the backend.
    // InMemory agrees with IsPersistent() returning false.
    engine::StoreOpenResult Open(const fs::path& folder) override {
        open = true;
        *openedWith = folder;
        return engine::StoreOpenResult::InMemory;
    }
    // Touches only the flag, not the borrowed pointers: their targets are locals of the test and
    // may be gone by the time TearDown runs.
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool IsPersistent() const override { return false; }
    // Empty while closed; once open, a made-up path under the data folder that the test later
    // looks for in the log lines.
    fs::path Location() const override { return open ? *openedWith / "map" : fs::path(); }
    StoredValue Read(StoreTable t, std::string_view key) override {
        auto it = values->find({t, std::string(key)});
        // A missing key gives a default-constructed value; Has() is the call that reports presence
        // outright.
        return it == values->end() ? StoredValue{} : it->second;
    }
    bool Has(StoreTable t, std::string_view key) override { return values->count({t, std::string(key)}) > 0; }
    // Replaces the whole entry, kind included, so writing an integer over a text leaves no text
    // behind. WriteInt(Save, "OfflineBonus", 1) stores {Integer, 1, {}}.
    void WriteInt(StoreTable t, std::string_view key, std::int64_t v) override {
        (*values)[{t, std::string(key)}] = {StoredValue::Kind::Integer, v, {}};
    }
    void WriteText(StoreTable t, std::string_view key, std::string_view v) override {
        (*values)[{t, std::string(key)}] = {StoredValue::Kind::Text, 0, std::string(v)};
    }
    // Erasing an absent key does nothing, as std::map::erase by key removes zero entries.
    void Erase(StoreTable t, std::string_view key) override { values->erase({t, std::string(key)}); }

private:
    bool open = false;
};

class StoreBackendTest : public testing::Test {
protected:
    // Clears the captured log so the line and error counts in the tests start from zero.
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearCapture();
    }
    // The backend and data folder are set through static calls and would carry over into the next
    // test. Both are put back here, before dir is destroyed along with the fixture.
    void TearDown() override {
        Stores::SetBackend(nullptr);
        DataFolder::Reset();
    }
    engine::TempFolder dir;
};

// Runs the facades over MapBackend and checks both sides: what the getters return and what lands
// in the map. It ends by switching back to SQLite in the same folder.
TEST_F(StoreBackendTest, TheFacadesKeepTheirMeaningOnAnotherBackend) {
    std::map<std::pair<StoreTable, std::string>, StoredValue> values;
    fs::path openedWith;
    // Set before the first store call, because that call opens the backend on this folder.
    DataFolder::Set(dir.Path());
    Stores::SetBackend(std::make_unique<MapBackend>(&values, &openedWith));
    // Installing a backend does not open it; the SetBool below does.
    EXPECT_FALSE(Stores::IsOpen());

    SaveStore::SetBool("OfflineBonus", true);
    EXPECT_EQ(openedWith, dir.Path()) << "opened on the data folder at first use";
    SettingsStore::SetInt("Money", 120);
    SettingsStore::SetString("Time", "12/25/2026 12:00:00");
    // The tables are apart, and booleans are the integers 0 and 1.
    EXPECT_EQ((values[{StoreTable::Save, "OfflineBonus"}].integer), 1);
    // The same key was written through SaveStore only, so finding it here would mean the tables
    // are mixed.
    EXPECT_FALSE(SettingsStore::HasKey("OfflineBonus"));
    EXPECT_TRUE(SaveStore::GetBool("OfflineBonus"));
    EXPECT_EQ(SettingsStore::GetInt("Money"), 120);
    EXPECT_EQ(SettingsStore::GetString("Time"), "12/25/2026 12:00:00");
    // The wrong kind, or an integer past 32 bits, gives the default.
    EXPECT_EQ(SettingsStore::GetInt("Time", -1), -1);
    // This read falls back to its default as well, yet the log count below is two, for "Time" and
    // "Level": a string read of an integer is not expected to log.
    EXPECT_EQ(SettingsStore::GetString("Money", "none"), "none");
    // Planted straight in the map: 1 << 40 is 1099511627776, far above the 32-bit maximum of
    // 2147483647. Cutting it to 32 bits would give 0, so the default 7 shows that the value was
    // rejected and not truncated.
    values[{StoreTable::Settings, "Level"}] = {StoredValue::Kind::Integer, std::int64_t{1} << 40, {}};
    EXPECT_EQ(SettingsStore::GetInt("Level", 7), 7);
    // Each says so, naming the backend's location: the text in "Time", the integer in "Level".
    ASSERT_EQ(engine::Log::Captured().size(), 2u);
    for (const engine::LogLine& line : engine::Log::Captured())
        EXPECT_NE(line.text.find((dir.Path() / "map").string()), std::string::npos) << line.text;
    SettingsStore::DeleteKey("Money");
    EXPECT_FALSE(SettingsStore::HasKey("Money"));
    EXPECT_FALSE(fs::exists(dir.Path() / "save.db")) << "the SQLite backend was not touched";

    // Null selects the SQLite backend again. The data folder is still set, so the next write
    // creates save.db there.
    Stores::SetBackend(nullptr);
    SaveStore::SetInt("BuyOfflineBonus", 2);
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "save.db")) << "back on SQLite";
}

// A save.db from an earlier build, written here with plain SQL, reads back.
TEST_F(StoreBackendTest, TheSqliteBackendReadsTheStoredFormat) {
    // Uses the SQLite API directly, so the stored format is checked without relying on the store's
    // own writing code.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.Path() / "save.db").c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps each value as inserted: 4 stays an
    // integer and the time stays text. A TEXT column would turn 4 into '4', which GetInt treats as
    // the wrong kind.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value);"
                           "CREATE TABLE save(key TEXT PRIMARY KEY NOT NULL, value);"
                           "INSERT INTO settings VALUES('Level', 4), ('LevelPassed', 15), ('Money', 2500),"
                           " ('Time', '12/24/2026 18:30:00');"
                           "INSERT INTO save VALUES('WinBonus', 1), ('BuyWinBonus', 3), ('Update_1WinBonus', 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed first so that the store opens the file with no other connection on it.
    sqlite3_close(db);

    ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened);
    EXPECT_EQ(SettingsStore::GetInt("Level"), 4);
    // The default 1 differs from the stored 15, so the result must come from the file.
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", 1), 15);
    EXPECT_EQ(SettingsStore::GetInt("Money"), 2500);
    EXPECT_EQ(SettingsStore::GetString("Time"), "12/24/2026 18:30:00");
    EXPECT_TRUE(SaveStore::GetBool("WinBonus"));
    EXPECT_EQ(SaveStore::GetInt("BuyWinBonus"), 3);
    // The default is true, so false can only come from the stored 0; an absent key would give
    // true.
    EXPECT_FALSE(SaveStore::GetBool("Update_1WinBonus", true));
    EXPECT_EQ(copters_test::ErrorCount(), 0);
    Stores::Close();
}

}  // namespace
