// A save the player edited by hand, or a clock moved under it: the game reads
// what it can, says what it cannot, and never starts with corrupted values.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "game/flow/level_manager.h"
#include "game/flow/stored_time.h"
#include "game/ui/ui_instance.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;
using copters_test::GameFixture;

namespace {

using Moment = StoredTime::Moment;
constexpr Moment kNow{std::chrono::seconds{1798000000}};  // the fixture's clock
constexpr std::chrono::hours kDay{24};

bool Said(const std::string& part) {
    for (const LogLine& l : Log::Captured())
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

TEST(HandEditedSaveTest, AnEditedWalletIsReadAsStoredOrNotAtAllAndSaysSo) {
    struct Case {
        const char* name;
        void (*edit)();
        int32_t money;
        const char* says;  // nullptr: nothing to say
    };
    const Case cases[] = {
        // Charges may take the wallet below nothing, so a debt is kept, not wiped.
        {"a debt", [] { SettingsStore::SetInt("Money", -50); }, -50, "\"Money\" holds -50, less than nothing"},
        {"the lowest number", [] { SettingsStore::SetInt("Money", INT_MIN); }, INT_MIN, "less than nothing"},
        {"text", [] { SettingsStore::SetString("Money", "lots"); }, 0, "'Money' holds the text 'lots'"},
        {"the highest number", [] { SettingsStore::SetInt("Money", INT_MAX); }, INT_MAX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture g;
        c.edit();
        Log::ClearCapture();
        g.LoadGame();
        g.world.Step();
        ASSERT_NE(g.wallet(), nullptr);
        EXPECT_EQ(g.wallet()->money, c.money);
        if (c.says) {
            EXPECT_TRUE(Said(c.says));
        } else {
            EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front().text;
        }
        // Earning on top holds at the limit and is stored.
        g.wallet()->AddCoint(1000);
        EXPECT_GE(g.wallet()->money, c.money);
        EXPECT_EQ(SettingsStore::GetInt("Money", -1), g.wallet()->money);
    }
}

// The stored "Time" (when the player last left a level) and the clock itself,
// moved back, forward by days, and to nonsense, around a won level.
TEST(HandEditedSaveTest, TimeTravelAroundAWinLeavesTheMomentOfLeavingAndTheMoneyWhole) {
    struct Case {
        const char* name;
        const char* storedTime;  // nullptr: the key is absent
        Moment now;
    };
    const std::string future = StoredTime::Format(kNow + 40 * kDay);
    const std::string past = StoredTime::Format(kNow - 400 * kDay);
    const Case cases[] = {
        {"the clock put back behind the stored time", future.c_str(), kNow},
        {"the clock put forward by days", past.c_str(), kNow},
        {"garbage stored", "tomorrow at noon", kNow},
        {"a date that does not exist", "2026-02-30 12:00:00 +0000", kNow},
        {"nothing stored", nullptr, kNow},
        {"the clock at the start of the epoch", past.c_str(), Moment{}},
        {"the clock before the epoch", past.c_str(), Moment{} - 3650 * kDay},
        {"the clock past year 9999", past.c_str(), Moment{std::chrono::seconds{253402300800LL + 86400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture g;
        StoredTime::SetNowForTests(c.now);
        SettingsStore::SetInt("Money", 120);
        if (c.storedTime) SettingsStore::SetString(StoredTime::kKey, c.storedTime);
        g.LoadGame();
        g.world.Step();
        LevelManager::ShowAdd();
        g.StepThroughLoad();

        EXPECT_EQ(LevelManager::_passedLevel, 2);
        EXPECT_EQ(SettingsStore::GetInt("Money", -1), 120) << "leaving a level neither pays nor costs";
        // The moment of leaving replaces an earlier or unreadable one; a later
        // one stays (the clock was put back, and offline pay runs up to it). A
        // moment the text form cannot hold reads back as absent, never as
        // another moment.
        const std::optional<Moment> stored = c.storedTime ? StoredTime::Parse(c.storedTime) : std::nullopt;
        const Moment kept = stored && *stored > c.now ? *stored : c.now;
        ASSERT_TRUE(SettingsStore::HasKey(StoredTime::kKey));
        EXPECT_EQ(SettingsStore::GetString(StoredTime::kKey), StoredTime::Format(kept));
        const std::optional<Moment> back = StoredTime::Load();
        if (back) {
            EXPECT_EQ(*back, kept);
        } else {
            EXPECT_GT(c.now, Moment{std::chrono::seconds{253402300799LL}});
        }
    }
}

}  // namespace
