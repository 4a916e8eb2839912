// Damaged files, folders that cannot be written: the player keeps playing and
// nothing already on disk is lost.
#include <ctime>
#include <functional>
#include <optional>
#include <random>

#include "engine/store/save_store.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/read_only_child.h"
#include "tests/engine/store/store_fixture.h"

namespace {
namespace fs = std::filesystem;
using copters_test::ErrorCount;
using copters_test::InReadOnlyChild;
using copters_test::ReadBytes;
using copters_test::WriteBytes;
using engine::Log;
using engine::SaveStore;
using engine::SettingsStore;
using engine::Stores;

// Only names that start with the damaged prefix count, so save.db itself is left out.
// directory_iterator gives no fixed order; the sort does, and the damage test relies on it when it
// takes copies[0] for the database's copy even where a journal was kept as well.
std::vector<fs::path> DamagedCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with("save.db.damaged-")) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the low byte of one generator draw per character. std::mt19937 yields the same sequence
// for a seed on every platform, so a failing case repeats with the same bytes.
std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// A real database of several pages, as bytes.
std::string RealDatabase() {
    // This opens and closes the one process-wide store, so it must not run while a test has its
    // own folder open.
    engine::TempFolder tmp;
    Stores::Open(tmp.Path());
    // 300 values of 200 characters are at least 60,000 bytes, more than 14 pages of 4096, so the
    // cuts and the overwritten page in the cases below all fall inside the file.
    for (int i = 0; i < 300; ++i) SettingsStore::SetString("k" + std::to_string(i), std::string(200, 'a' + i % 26));
    SaveStore::SetInt("level", 12);
    // Only save.db is read back, so the store has to be closed first: rows still in the
    // write-ahead log would be missing from the bytes.
    Stores::Close();
    return ReadBytes(tmp.Path() / "save.db");
}

// Built on the first call and shared by the cases after that; a case that alters the bytes has to
// work on its own copy.
const std::string& RealDb() {
    static const std::string bytes = RealDatabase();
    return bytes;
}

// The bytes come from a function rather than a string because the case list is built while the
// tests are being registered; this way no store is opened until a case runs.
struct DamageCase {
    const char* name;
    std::function<std::string()> bytes;
    // False means the file is a legitimate start: it must open with no error and no copy taken.
    bool damaged;
    std::optional<std::string> journal;  // a leftover journal beside the file
};

// The store and the captured log are shared by the whole process, so each test starts and ends
// with the store closed. The capture is cleared after the closing, so nothing logged by it is
// counted.
class DamagedStoreTest : public testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Stores::Close();
        Log::ClearCapture();
    }
    void TearDown() override { Stores::Close(); }
    engine::TempFolder dir;
};

TEST_P(DamagedStoreTest, KeepsACopyLogsOnceAndStartsFromDefaults) {
    const DamageCase& c = GetParam();
    // Has to come before the store is opened on this folder, since the first use of the real
    // database opens and closes a store of its own. The capture is cleared again below for the
    // same reason.
    const std::string bytes = c.bytes();
    const fs::path db = dir.Path() / "save.db";
    WriteBytes(db, bytes);
    if (c.journal) WriteBytes(dir.Path() / "save.db-journal", *c.journal);
    Log::ClearCapture();

    const Stores::OpenResult result = Stores::Open(dir.Path());
    const auto copies = DamagedCopies(dir.Path());
    if (!c.damaged) {
        EXPECT_EQ(result, Stores::OpenResult::Opened);
        EXPECT_EQ(ErrorCount(), 0);
        EXPECT_TRUE(copies.empty());
    } else {
        EXPECT_EQ(result, Stores::OpenResult::RecoveredFromDamage);
        // Counts every captured line, not just errors, so a leftover journal may not add a second
        // one.
        ASSERT_EQ(Log::Captured().size(), 1u) << "one clear line";
        const std::string& line = Log::Captured()[0].text;
        EXPECT_EQ(Log::Captured()[0].level, engine::LogLevel::Error);
        EXPECT_NE(line.find(db.string() + " is damaged"), std::string::npos) << line;
        // SQLite itself discards a journal it cannot use; one it kept goes
        // with the damaged copy, never beside the new file.
        ASSERT_GE(copies.size(), 1u);
        EXPECT_LE(copies.size(), c.journal ? 2u : 1u);
        EXPECT_NE(line.find(copies[0].string()), std::string::npos) << line;
        EXPECT_EQ(ReadBytes(copies[0]), bytes) << "the copy is the damaged file, byte for byte";
        // SQLite finds a journal by its name, so one left here would be taken for the new
        // save.db's.
        EXPECT_FALSE(fs::exists(dir.Path() / "save.db-journal"));
    }

    // Defaults, then a store that works and persists.
    EXPECT_TRUE(Stores::IsPersistent());
    // The real database held level 12 and a k0, so the defaults show that nothing was carried over
    // from a truncated or overwritten file.
    EXPECT_EQ(SaveStore::GetInt("level", -1), -1);
    EXPECT_FALSE(SettingsStore::HasKey("k0"));
    SaveStore::SetInt("level", 2);
    Stores::Close();
    Log::ClearCapture();
    // Opened, not RecoveredFromDamage: the replacement file must itself pass as a sound save.
    EXPECT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::Opened);
    EXPECT_EQ(SaveStore::GetInt("level"), 2);
    EXPECT_EQ(ErrorCount(), 0);
}

// TruncatedMidPage keeps 3 * 4096 + 1000 = 13288 bytes, three whole pages and part of a fourth.
// HeaderOnly keeps 60 bytes of SQLite's 100-byte header. An empty file is a valid new database to
// SQLite, hence the one case that is not damaged.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    testing::Values(
        DamageCase{"GarbageBytes", [] { return Garbage(8192, 1); }, true, std::nullopt},
        DamageCase{"TextFile", [] { return std::string("level=3\nsound=on\n"); }, true, std::nullopt},
        DamageCase{"TruncatedToHalf", [] { return RealDb().substr(0, RealDb().size() / 2); }, true, std::nullopt},
        DamageCase{"TruncatedMidPage", [] { return RealDb().substr(0, 3 * 4096 + 1000); }, true, std::nullopt},
        DamageCase{"HeaderOnly", [] { return RealDb().substr(0, 60); }, true, std::nullopt},
        DamageCase{"PageOverwritten",
                   [] {
                       std::string b = RealDb();
                       // Bytes 8192 to 12287, the third page. The header and the file size stay
                       // right, so the damage shows only when the pages themselves are checked.
                       std::fill(b.begin() + 2 * 4096L, b.begin() + 3 * 4096L, '\xAB');
                       return b;
                   },
                   true, std::nullopt},
        DamageCase{"GarbageWithJournal", [] { return Garbage(4096, 2); }, true, Garbage(2048, 3)},
        DamageCase{"ZeroLengthIsANewDatabase", [] { return std::string(); }, false, std::nullopt}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Local time, 15 characters and a terminator, well within the buffer. The decoys only stand in the
// way if this matches the stamp the store puts in its own names.
std::string StampAt(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

TEST(DamagedStoreCopies, NeverOverwriteAnEarlierCopy) {
    Log::SetEcho(false);
    Stores::Close();
    engine::TempFolder dir;
    // Copies already taken this second and the next.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> decoys;
    // Two stamps, so that a name is already taken whether the store opens in this second or the
    // next. Each decoy's text holds its own time, which shows up an overwritten one.
    for (std::time_t t : {now, now + 1}) {
        decoys.push_back(dir.Path() / ("save.db.damaged-" + StampAt(t)));
        WriteBytes(decoys.back(), "earlier copy " + std::to_string(t));
    }
    const std::string garbage = Garbage(5000, 7);
    WriteBytes(dir.Path() / "save.db", garbage);

    ASSERT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::RecoveredFromDamage);
    Stores::Close();
    for (size_t i = 0; i < decoys.size(); ++i)
        EXPECT_EQ(ReadBytes(decoys[i]), "earlier copy " + std::to_string(now + static_cast<std::time_t>(i)));
    const auto copies = DamagedCopies(dir.Path());
    // The two decoys and the new copy. The name the store chose is not known here, so the new copy
    // is found by its contents.
    ASSERT_EQ(copies.size(), 3u);
    int found = 0;
    for (const auto& p : copies) found += ReadBytes(p) == garbage;
    EXPECT_EQ(found, 1);
}

// --- Folders that cannot be written ---------------------------------------

class UnwritableStoreTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Stores::Close();
        Log::ClearCapture();
    }
    void TearDown() override { Stores::Close(); }

    // Plays a session in memory: every value written reads back, one error.
    static void ExpectPlayableInMemory(const std::string& path) {
        EXPECT_FALSE(Stores::IsPersistent());
        // Guards the indexing below. A fatal failure returns from this helper only, not from the
        // test that called it.
        ASSERT_EQ(ErrorCount(), 1);
        EXPECT_NE(Log::Captured()[0].text.find(path), std::string::npos) << Log::Captured()[0].text;
        SaveStore::SetInt("level", 8);
        SaveStore::SetBool("unlocked", true);
        SettingsStore::SetString("name", "ace");
        SettingsStore::DeleteKey("name");
        EXPECT_EQ(SaveStore::GetInt("level"), 8);
        EXPECT_TRUE(SaveStore::GetBool("unlocked"));
        EXPECT_FALSE(SettingsStore::HasKey("name"));
        EXPECT_EQ(ErrorCount(), 1) << "logged once, not per write";
    }

    engine::TempFolder dir;
};

// A regular file stands where a parent folder is needed, so creating the folder fails whatever the
// user's permissions, and no read-only child is needed.
TEST_F(UnwritableStoreTest, FolderThatCannotBeCreated) {
    WriteBytes(dir.Path() / "file", "x");
    const fs::path folder = dir.Path() / "file" / "data";
    EXPECT_EQ(Stores::Open(folder), Stores::OpenResult::InMemory);
    ExpectPlayableInMemory(folder.string());
}

TEST_F(UnwritableStoreTest, DatabasePathIsAFolder) {
    fs::create_directory(dir.Path() / "save.db");
    EXPECT_EQ(Stores::Open(dir.Path()), Stores::OpenResult::InMemory);
    ExpectPlayableInMemory((dir.Path() / "save.db").string());
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty()) << "a folder is not a damaged file";
}

TEST_F(UnwritableStoreTest, ReadOnlyFolderStillReadsSavedValuesAndPlaysInMemory) {
    Stores::Open(dir.Path());
    SaveStore::SetInt("level", 5);
    SettingsStore::SetString("name", "ace");
    Stores::Close();
    const std::string before = ReadBytes(dir.Path() / "save.db");

    // An empty report means every check passed; one starting with SKIP is handled before the
    // comparison with the empty string, which it would fail.
    const std::string report = InReadOnlyChild(dir.Path(), [&]() -> std::string {
        Log::ClearCapture();
        CHILD_CHECK(Stores::Open(dir.Path()) == Stores::OpenResult::Opened);
        CHILD_CHECK(SaveStore::GetInt("level") == 5);
        // Reading alone raises no error. The first write is what finds the folder closed to it,
        // and from then on the session lives in memory.
        CHILD_CHECK(ErrorCount() == 0);
        SaveStore::SetInt("level", 6);
        CHILD_CHECK(SaveStore::GetInt("level") == 6);
        // Written before the folder became read-only and not touched since: values from the file
        // must outlast the switch to memory.
        CHILD_CHECK(SettingsStore::GetString("name") == "ace");
        CHILD_CHECK(!Stores::IsPersistent());
        CHILD_CHECK(ErrorCount() == 1);
        CHILD_CHECK(Log::Captured()[0].text.find((dir.Path() / "save.db").string()) != std::string::npos);
        SettingsStore::SetInt("extra", 1);
        CHILD_CHECK(SettingsStore::GetInt("extra") == 1);
        CHILD_CHECK(ErrorCount() == 1);
        Stores::Close();
        return "";
    });
    if (report.starts_with("SKIP")) GTEST_SKIP() << report;
    ASSERT_EQ(report, "");
    EXPECT_EQ(ReadBytes(dir.Path() / "save.db"), before);
    // Back in the parent the folder is opened again: level is 5, not the child's 6, and extra was
    // never stored.
    Stores::Open(dir.Path());
    EXPECT_EQ(SaveStore::GetInt("level"), 5);
    EXPECT_FALSE(SettingsStore::HasKey("extra"));
}

// The copy cannot be made here, so the store must neither replace the file nor start a new one
// over it; it plays in memory and says so once.
TEST_F(UnwritableStoreTest, DamagedFileInAReadOnlyFolderIsLeftUntouched) {
    const std::string garbage = Garbage(4096, 11);
    WriteBytes(dir.Path() / "save.db", garbage);

    const std::string report = InReadOnlyChild(dir.Path(), [&]() -> std::string {
        Log::ClearCapture();
        CHILD_CHECK(Stores::Open(dir.Path()) == Stores::OpenResult::InMemory);
        CHILD_CHECK(ErrorCount() == 1);
        CHILD_CHECK(Log::Captured()[0].text.find("could not be set aside") != std::string::npos);
        SaveStore::SetInt("level", 2);
        CHILD_CHECK(SaveStore::GetInt("level") == 2);
        CHILD_CHECK(ErrorCount() == 1);
        Stores::Close();
        return "";
    });
    if (report.starts_with("SKIP")) GTEST_SKIP() << report;
    ASSERT_EQ(report, "");
    EXPECT_EQ(ReadBytes(dir.Path() / "save.db"), garbage);
    EXPECT_TRUE(DamagedCopies(dir.Path()).empty());
}

}  // namespace
