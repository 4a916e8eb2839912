/*
 * Plays level advances, restarts and loads against a test store and checks which layout and level
 * number come out, what is written back, what is reported and what is logged. The layout tests
 * call the draw rule alone with a seeded Random; most of the others set the stored counters, load
 * the game and step once, then trigger a restart or an advance and step through the reload.
 * LevelManager's counters, the settings store and the log are shared static state, so a case that
 * loads the game builds its own GameFixture. Stored values have to be in place before the load,
 * and the log is cleared just before the part whose messages count.
 */
#include "game/flow/level_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/services/device_info.h"
#include "engine/store/settings_store.h"
#include "engine/store/store_backend.h"
#include "engine/store/store_database.h"
#include "engine/store/stores.h"
#include "game/shared/zone_progress.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

// The expected event is compared whole with the reported one, so a changed name, number or
// parameter fails the test. level_count is 1 whatever the level, restarts included.
AnalyticsEvent Start(int level) {
    return {"level_start",
            {{"level_number", level}, {"level_name", "Level " + std::to_string(level)}, {"level_count", 1}}};
}
// Carries the number of the level just played, not of the one that follows: winning level 4 gives
// End(4, true) and then Start(5).
AnalyticsEvent End(int level, bool win) {
    return {"level_end",
            {{"level_number", level},
             {"level_name", "Level " + std::to_string(level)},
             {"level_count", 1},
             {"result", win ? "win" : "lose"}}};
}

// Stores the counters as a player who reached `passed` on `layout` would have them.
void StoreCounters(int layout, int passed) {
    // Layouts count from 0 and level numbers from 1, so in the first nine levels the pair is (n -
    // 1, n): level 4 is stored as layout 3. "LevelPassed" holds the level being played, not the
    // number of levels won; a fresh game has 1.
    SettingsStore::SetInt("Level", layout);
    SettingsStore::SetInt("LevelPassed", passed);
}

// Every upgrade level of the records bought `level` times and both incrementers at `inc`.
void Upgrade(copters_test::GameRecords& r, int level, int inc) {
    // Changes the records in memory and stores nothing, so values that are still there after a
    // load show that the load left them alone.
    for (Upgradable* u : r.All())
        for (UpgradeLevel& l : u->upgradeLevels) l.Level = level;
    r.copterStats->DamageIncrementer = inc;
    r.copterStats->FireRateIncrementer = inc;
}

// True only when nothing at all is bought. The incrementers rest at 1, not at 0, so a record with
// level 0 and an incrementer of 0 does not count as reset.
bool IsReset(const copters_test::GameRecords& r) {
    for (Upgradable* u : r.All())
        for (const UpgradeLevel& l : u->upgradeLevels)
            if (l.Level != 0) return false;
    return r.copterStats->DamageIncrementer == 1 && r.copterStats->FireRateIncrementer == 1;
}

TEST(LevelLayoutTest, FirstNineLevelsShowLayoutsInTurnThenTheDrawFollowsItsRule) {
    // Many advances from a fresh start, over several seeds.
    std::map<int, std::set<int>> drawnAfter;  // the would-be next layout -> layouts drawn
    // Fixed seeds keep the run repeatable. Each one makes 391 draws, for levels 10 to 400, so that
    // both ends of the narrow ranges come up.
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Random::InitState(seed);
        int layout = 0;
        for (int passed = 2; passed <= 400; ++passed) {
            // Takes the layout just left and the number of the level about to start. The second
            // alone decides up to level 9, the first picks the range from level 10 on.
            const int next = LevelManager::NextLayout(layout, passed);
            if (passed <= 9) {
                // Level 2 shows layout 1 and level 9 shows layout 8, so the last layout, 9, is
                // first met through the draw.
                ASSERT_EQ(next, passed - 1) << "level " << passed;
            } else if (layout + 1 >= 6) {
                // The far half leads back to the near one: after layout 8 the next in turn would
                // be 9, which is 6 or more, so the draw is from 1 to 5.
                ASSERT_GE(next, 1) << "level " << passed << " after layout " << layout;
                ASSERT_LE(next, 5) << "level " << passed << " after layout " << layout;
            } else {
                // The near half leads to the far one: after layout 3 the next in turn would be 4,
                // so the draw is from 5 to 9. Layout 5 is in both ranges, and after it the draw is
                // from 1 to 5 again, so it can follow itself.
                ASSERT_GE(next, 5) << "level " << passed << " after layout " << layout;
                ASSERT_LE(next, 9) << "level " << passed << " after layout " << layout;
            }
            // Just two keys are used: 6 gathers the draws for a next layout of 6 or more, 0 those
            // for a smaller one.
            if (passed >= 10) drawnAfter[layout + 1 >= 6 ? 6 : 0].insert(next);
            layout = next;
        }
    }
    // Both ends of both ranges come up; 0 never comes back.
    EXPECT_EQ(drawnAfter[6], (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(drawnAfter[0], (std::set<int>{5, 6, 7, 8, 9}));
}

TEST(LevelLayoutTest, MoreLayoutsInContentAreShownInTurnThenAllReachedByTheDraw) {
    // The lower draw runs from 1 to the middle, the upper from the middle to the last.
    const struct { int layouts, middle; } cases[] = {{11, 5}, {12, 6}, {16, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layouts) + " layouts");
        std::set<int> lower, upper;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            Random::InitState(seed);
            int layout = 0;
            for (int passed = 2; passed <= 400; ++passed) {
                // The third argument is the number of layouts; calls that leave it out follow the
                // rule for ten.
                const int next = LevelManager::NextLayout(layout, passed, c.layouts);
                // With 12 layouts, levels 2 to 11 show layouts 1 to 10 in turn and level 12 is the
                // first drawn. The middle is half the count rounded down, here 6: after layout 6
                // the draw is from 1 to 6, after layout 5 from 6 to 11.
                if (passed < c.layouts) ASSERT_EQ(next, passed - 1) << "level " << passed;
                else (layout + 1 > c.middle ? lower : upper).insert(next);
                layout = next;
            }
        }
        std::set<int> wantLower, wantUpper;
        for (int i = 1; i <= c.middle; ++i) wantLower.insert(i);
        for (int i = c.middle; i < c.layouts; ++i) wantUpper.insert(i);
        EXPECT_EQ(lower, wantLower);
        EXPECT_EQ(upper, wantUpper);
    }
}

TEST(LevelLayoutTest, AdvancingFromLevelNineDrawsFromOneToFive) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        // One draw per seed, so this looks at the first number after seeding, where the test above
        // follows long chains of draws.
        seen.insert(LevelManager::NextLayout(8, 10));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(LevelManagerTest, FreshStoreStartsLevelOneOnLayoutZeroWithTheRecordsReset) {
    GameFixture g;
    // The records are moved off their resting values first; otherwise the check below would pass
    // even if the load reset nothing.
    Upgrade(g.records, 3, 4);
    g.LoadGame();
    g.world.Step();
    EXPECT_EQ(LevelManager::_numberOfLevel, 0);
    EXPECT_EQ(LevelManager::_passedLevel, 1);
    EXPECT_TRUE(IsReset(g.records));
    ASSERT_EQ(GameFixture::Reported().size(), 1u);
    EXPECT_EQ(GameFixture::Reported()[0], Start(1));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Application::targetFrameRate(), 100000);
}

TEST(LevelManagerTest, RestartReportsTheLossAndReloadsTheSameLevel) {
    struct Case {
        int layout, passed;
        bool resets;  // the first level's reset of the records runs again
    };
    // The last case is on a drawn layout: a restart at level 15 has to show layout 7 again and not
    // draw another.
    const Case cases[] = {{0, 1, true}, {3, 4, false}, {7, 15, false}};
    for (const Case& c : cases) {
        GameFixture g;
        StoreCounters(c.layout, c.passed);
        g.LoadGame();
        g.world.Step();
        // Done after the first load, because on level 1 that load resets the records. What is left
        // after the restart then tells what the second load did.
        Upgrade(g.records, 2, 3);
        const int builds = g.gameBuilds;
        LevelManager::RestartLevel();
        g.StepThroughLoad();
        EXPECT_EQ(g.gameBuilds, builds + 1) << "level " << c.passed;
        EXPECT_EQ(LevelManager::_numberOfLevel, c.layout) << "level " << c.passed;
        EXPECT_EQ(LevelManager::_passedLevel, c.passed) << "level " << c.passed;
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), c.passed);
        EXPECT_EQ(IsReset(g.records), c.resets) << "level " << c.passed;
        const auto events = GameFixture::Reported();
        // The start of the first load, the loss, and the start of the reload.
        ASSERT_EQ(events.size(), 3u) << "level " << c.passed;
        EXPECT_EQ(events[1], End(c.passed, false));
        EXPECT_EQ(events[2], Start(c.passed));
        EXPECT_FALSE(SettingsStore::HasKey("Time")) << "a restart is no leaving";
    }
}

TEST(LevelManagerTest, GoingOnReportsTheWinStoresTheTimeAndTheNextCounters) {
    GameFixture g;
    StoreCounters(3, 4);
    g.LoadGame();
    g.world.Step();
    LevelManager::ShowAdd();
    g.StepThroughLoad();
    EXPECT_EQ(LevelManager::_numberOfLevel, 4);
    EXPECT_EQ(LevelManager::_passedLevel, 5);
    // The default of -1 makes an absent key fail here and not pass as a stored value.
    EXPECT_EQ(SettingsStore::GetInt("Level", -1), 4);
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", -1), 5);
    ASSERT_TRUE(StoredTime::Load().has_value());
    // Exact equality needs the clock to stand still between the store and this call, as the
    // fixture's clock does.
    EXPECT_EQ(*StoredTime::Load(), StoredTime::Now());
    const auto events = GameFixture::Reported();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1], End(4, true));
    EXPECT_EQ(events[2], Start(5));
}

// Offline pay runs up to the stored moment: an advance with the clock put back
// keeps the later moment, so that time is not paid out again.
TEST(LevelManagerTest, GoingOnWithTheClockPutBackKeepsTheLaterStoredTime) {
    GameFixture g;
    StoreCounters(3, 4);
    const StoredTime::Moment later = StoredTime::Now() + std::chrono::hours{8};
    StoredTime::Store(later);
    g.LoadGame();
    g.world.Step();
    LevelManager::ShowAdd();
    g.StepThroughLoad();
    EXPECT_EQ(LevelManager::_passedLevel, 5);
    // An absent time compares unequal to any moment, so this also checks that one is stored.
    EXPECT_EQ(StoredTime::Load(), later);
    // An unreadable time is replaced by now.
    SettingsStore::SetString("Time", "12/22/2026 9:37:15 PM");
    LevelManager::ShowAdd();
    g.StepThroughLoad();
    EXPECT_EQ(StoredTime::Load(), StoredTime::Now());
}

// Keeps settings in a map and notes the order of the keys written.
class WriteOrderBackend final : public StoreBackend {
public:
    // Borrowed, not owned: the list has to outlive the backend. It lives outside because the test
    // hands the backend itself over to Stores and can no longer ask it.
    std::vector<std::string>* written;
    explicit WriteOrderBackend(std::vector<std::string>* w) : written(w) {}
    StoreOpenResult Open(const std::filesystem::path&) override { return StoreOpenResult::InMemory; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    bool IsPersistent() const override { return false; }
    std::filesystem::path Location() const override { return "order"; }
    // The table is ignored here and in the other calls, so equal keys of two tables would share
    // one value.
    StoredValue Read(StoreTable, std::string_view key) override {
        auto it = values.find(std::string(key));
        return it == values.end() ? StoredValue{} : it->second;
    }
    bool Has(StoreTable, std::string_view key) override { return values.count(std::string(key)) > 0; }
    void WriteInt(StoreTable, std::string_view key, std::int64_t v) override {
        // A key written twice is noted twice; erased keys are not noted.
        written->emplace_back(key);
        values[std::string(key)] = {StoredValue::Kind::Integer, v, {}};
    }
    void WriteText(StoreTable, std::string_view key, std::string_view v) override {
        written->emplace_back(key);
        values[std::string(key)] = {StoredValue::Kind::Text, 0, std::string(v)};
    }
    void Erase(StoreTable, std::string_view key) override { values.erase(std::string(key)); }

private:
    std::map<std::string, StoredValue> values;
};

// A program killed between the two counters' writes must not lose the win:
// the level number is stored before the layout that goes with it.
TEST(LevelManagerTest, AnAdvanceStoresTheWonLevelBeforeTheNextLayout) {
    GameFixture g;
    StoreCounters(3, 4);
    g.LoadGame();
    g.world.Step();
    // The backend is swapped only after the load, so the list holds nothing of what the load
    // wrote. The new backend starts empty, without the counters stored above.
    std::vector<std::string> written;
    Stores::SetBackend(std::make_unique<WriteOrderBackend>(&written));
    Stores::Open();
    LevelManager::Next();
    // Takes the backend out while the list still exists. The list is destroyed before the fixture,
    // so a write during the fixture's teardown would otherwise go through a dangling pointer.
    Stores::SetBackend(nullptr);
    // Gives the place of the key's first write, or the list's size if it was never written.
    auto at = [&written](const char* key) { return std::find(written.begin(), written.end(), key) - written.begin(); };
    // Both keys must be found before their order means anything: a "Level" never written would sit
    // at the end and pass as the later one.
    ASSERT_LT(at("LevelPassed"), static_cast<long>(written.size()));
    ASSERT_LT(at("Level"), static_cast<long>(written.size()));
    EXPECT_LT(at("LevelPassed"), at("Level"));
}

TEST(LevelManagerTest, AdvancingFromLevelNineStoresLevelTenAndADrawnLayout) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        GameFixture g;
        Random::InitState(seed);
        StoreCounters(8, 9);
        g.LoadGame();
        g.world.Step();
        LevelManager::Next();
        g.StepThroughLoad();
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), 10);
        const int layout = SettingsStore::GetInt("Level", -1);
        EXPECT_GE(layout, 1);
        EXPECT_LE(layout, 5);
        // The reload shows the layout that was stored and does not draw a second time.
        EXPECT_EQ(LevelManager::_numberOfLevel, layout);
    }
}

TEST(LevelManagerTest, AStoredLevelThatNamesNoLayoutIsReplacedByOneTheRuleCouldGive) {
    struct Case {
        int stored, passed;
        int low, high;  // the layouts the advance rule could have shown
    };
    // Up to level 9 the rule leaves one answer, so level 5 with a stored 37 has to get layout 4.
    // From level 10 on a draw may have given 1 to 9, but never 0. The values -1 and 10 lie just
    // outside the valid 0 to 9.
    const Case cases[] = {
        {-1, 1, 0, 0}, {10, 1, 0, 0}, {37, 5, 4, 4}, {-2000000000, 9, 8, 8}, {10, 12, 1, 9}, {99, 40, 1, 9},
    };
    for (const Case& c : cases) {
        GameFixture g;
        StoreCounters(c.stored, c.passed);
        g.LoadGame();
        g.world.Step();
        const int layout = LevelManager::_numberOfLevel;
        EXPECT_GE(layout, c.low) << "stored " << c.stored;
        EXPECT_LE(layout, c.high) << "stored " << c.stored;
        // Exactly one warning, naming the bad value, the layout chosen and the level, as in 37,
        // layout 4 and level 5.
        EXPECT_EQ(Log::Count("Settings store: \"Level\" holds " + std::to_string(c.stored) +
                             ", which names no layout (0 to 9); showing layout " + std::to_string(layout) +
                             " for level " + std::to_string(c.passed)),
                  1);
        // The layout shown is the one the level keeps: a restart shows it again, without a warning.
        EXPECT_EQ(SettingsStore::GetInt("Level", -1), layout);
        Log::ClearCapture();
        LevelManager::RestartLevel();
        g.StepThroughLoad();
        EXPECT_EQ(LevelManager::_numberOfLevel, layout) << "stored " << c.stored;
        EXPECT_EQ(Log::Captured().size(), 0u);
        // The level controller copied that layout onto its follower, and no other.
        for (int i = 0; i < GameFixture::kLayouts; ++i)
            EXPECT_EQ(g.follower(i)->GetSpline() != nullptr, i == layout) << "stored " << c.stored << ", track " << i;
    }
}

// A "LevelPassed" that cannot be read is no first level: taking it as one
// would reset everything bought, at every start. It is mended from the rest of
// the save and written back; only a save with nothing bought and no later
// layout starts (and resets) as the first level.
TEST(LevelManagerTest, AnUnreadableLevelNumberIsMendedFromTheSaveAndKeepsWhatWasBought) {
    struct Case {
        const char* name;
        void (*store)();
        int layout;
        bool bought;
        int passed;
        const char* says;
    };
    // The mended number is the lowest the save allows. Layout 4 belongs to level 5. Layout 9 needs
    // level 11, as level 10 draws from 1 to 5 after layout 8. Layout 0 would be level 1, but with
    // something bought it becomes 2, since loading level 1 resets the records.
    const Case cases[] = {
        {"text", [] { SettingsStore::SetString("LevelPassed", "five"); }, 0, true, 2, "holds the text 'five'"},
        {"zero", [] { SettingsStore::SetInt("LevelPassed", 0); }, 0, true, 2,
         "\"LevelPassed\" holds 0, not a level number; mended to level 2"},
        {"past 32 bits", [] { store_detail::WriteInt(StoreTable::Settings, "LevelPassed", int64_t{1} << 40); }, 0, true,
         2, "outside the 32-bit range; using 2"},
        {"negative, on a later layout", [] { SettingsStore::SetInt("LevelPassed", -7); }, 4, false, 5,
         "mended to level 5"},
        {"text, on the drawn-only layout", [] { SettingsStore::SetString("LevelPassed", "x"); }, 9, false, 11,
         "using 11"},
        {"zero, nothing bought: a real first level", [] { SettingsStore::SetInt("LevelPassed", 0); }, 0, false, 1,
         "mended to level 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture g;
        Upgrade(g.records, 2, 4);
        if (c.bought) {
            CopterStatsData stats;
            // The fire rate is 3 here but 4 in the records in memory, so finding 3 after the load
            // shows that it came from the store.
            stats.DamageIncrementer = 4;
            stats.FireRateIncrementer = 3;
            ZoneProgress::StoreCopterStats(stats);
        }
        SettingsStore::SetInt("Level", c.layout);
        c.store();
        // Comes after the bad value is stored, so that only what the load itself says is searched.
        Log::ClearCapture();
        g.LoadGame();
        g.world.Step();
        EXPECT_EQ(LevelManager::_passedLevel, c.passed);
        EXPECT_EQ(LevelManager::_numberOfLevel, c.layout);
        EXPECT_EQ(IsReset(g.records), c.passed == 1);
        if (c.bought) {
            EXPECT_EQ(g.records.copterStats->DamageIncrementer, 4);
            EXPECT_EQ(g.records.copterStats->FireRateIncrementer, 3);
        }
        // Checks the stored kind as well, as reading a number alone would not show whether text
        // had been replaced.
        EXPECT_TRUE(SettingsStore::HoldsInt("LevelPassed"));
        EXPECT_EQ(SettingsStore::GetInt("LevelPassed"), c.passed) << "written back mended";
        bool said = false;
        for (const LogLine& l : Log::Captured())
            said = said || (l.level == LogLevel::Warning && l.text.find(c.says) != std::string::npos);
        EXPECT_TRUE(said) << c.says;
    }
}

TEST(LevelManagerTest, AStoredLevelNumberAtTheLimitIsHeldBelowItAndStillAdvances) {
    constexpr int kLimit = std::numeric_limits<int32_t>::max();
    GameFixture g;
    StoreCounters(4, kLimit);
    g.LoadGame();
    g.world.Step();
    // One below the limit leaves room for the advance: 2147483646 + 1 still fits 32 bits, while
    // the limit itself plus one would overflow.
    EXPECT_EQ(LevelManager::_passedLevel, kLimit - 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning,
                              "Settings store: \"LevelPassed\" holds 2147483647, past the last "
                              "level number; playing level 2147483646"));
    LevelManager::ShowAdd();
    g.StepThroughLoad();
    EXPECT_EQ(SettingsStore::GetInt("LevelPassed", -1), kLimit);
    EXPECT_EQ(LevelManager::_passedLevel, kLimit - 1) << "read back, it is held below the limit again";
}

TEST(LevelManagerTest, DebugKeys) {
    GameFixture g;
    StoreCounters(2, 3);
    g.LoadGame();
    g.world.Step();
    // Good only until the reload below, which builds the scene and its manager anew.
    LevelManager* manager = g.manager();

    g.input.scripted().TapKey(Key::F11);
    g.world.Step();
    EXPECT_EQ(Time::timeScale(), 3.0f);
    EXPECT_TRUE(manager->scaled);
    g.world.Step(3);
    g.input.scripted().TapKey(Key::F11);
    g.world.Step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(manager->scaled);

    // Triple speed, then R: the reload comes back at normal speed with the flag off.
    g.input.scripted().TapKey(Key::F11);
    g.world.Step(3);
    ASSERT_EQ(Time::timeScale(), 3.0f);
    const int builds = g.gameBuilds;
    g.input.scripted().TapKey(Key::R);
    g.StepThroughLoad();
    EXPECT_EQ(g.gameBuilds, builds + 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The manager is asked for again here, because the one taken at the start belonged to the
    // scene before the reload.
    EXPECT_FALSE(g.manager()->scaled);
    EXPECT_EQ(LevelManager::_numberOfLevel, 2);
    EXPECT_EQ(LevelManager::_passedLevel, 3);
    // R takes the same way as a restart, so it reports a loss of level 3.
    const auto ends = GameFixture::Reported("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], End(3, false));
}

TEST(LevelManagerTest, NoStartReportInTheLoadingScene) {
    GameFixture g;
    // Replaces scene 0 with one that holds a LevelManager and nothing else, and Launch starts
    // there instead of in the game scene.
    g.world.engine().SetScene(0, {"Loading",
                                  [](Scene& s) { s.CreateGameObject("LevelManager")->AddComponent<LevelManager>(); }});
    g.Launch();
    g.world.Step(2);
    EXPECT_TRUE(GameFixture::Reported().empty());
}

TEST(LevelManagerTest, QualityEstimate) {
    struct Case {
        DeviceProfile device;
        eQualityLevel level;
        const char* line;
    };
    // The needs fit 3.6 plus 30 per million pixels: 1080 x 1920 is 2.0736 million, giving 62.208 +
    // 3.6 = 65.808. The level follows from what the device has against that need, not from either
    // alone: 2000 against 15.12 is High, while 5200 against 65.808 is only Low.
    const Case cases[] = {
        {{45, 4096, 6, 1080, 1920}, eQualityLevel::VeryHigh, "1080x1920 need 65.808 has 18000 = VeryHigh level"},
        {{45, 4096, 6, 720, 1280}, eQualityLevel::Ultra, "720x1280 need 31.248 has 18000 = Ultra level"},
        {{20, 256, 2, 480, 800}, eQualityLevel::High, "480x800 need 15.12 has 2000 = High level"},
        // Few resources: shader level under 10, 128 MB halves, one processor.
        {{5, 128, 1, 1080, 1920}, eQualityLevel::VeryLow, "1080x1920 need 65.808 has 500 = VeryLow level"},
        {{15, 512, 4, 1080, 1920}, eQualityLevel::Low, "1080x1920 need 65.808 has 5200 = Low level"},
        {{25, 1024, 3, 720, 1280}, eQualityLevel::VeryHigh, "720x1280 need 31.248 has 8000 = VeryHigh level"},
    };
    // A bare world is enough, as the estimate is called directly and no scene is loaded or
    // stepped.
    TestWorld w;
    auto* manager = w.Create("LevelManager")->AddComponent<LevelManager>();
    for (const Case& c : cases) {
        DeviceInfo::Set(c.device);
        // Without this, a line left by an earlier case could satisfy the check.
        Log::ClearCapture();
        EXPECT_EQ(manager->AutoChooseQualityLevel(), c.level) << c.line;
        EXPECT_TRUE(Log::Contains(LogLevel::Info, c.line)) << c.line;
    }
}

}  // namespace
