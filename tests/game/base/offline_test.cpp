/*
 * Checks what the offline bonus pays for time spent away. OfflineWorld fixes the clock, and a test
 * stores the moment of leaving; Check then sets the record to a wanted value, adds an Offline
 * component, steps once and reads the bonus from the panel if it opened. The stored "Time" carries
 * over between checks in one world, so the tests watch how it is rewritten as closely as the
 * amounts. Claiming goes through the panel's button into the wallet.
 */
#include "game/base/offline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/flow/stored_time.h"
#include "tests/game/base/base_world.h"

using namespace engine;
using basetest::BaseWorld;
using namespace std::chrono;

namespace {

// A fixed present, so results do not depend on the clock of the machine running the tests.
const StoredTime::Moment kNow{seconds{1798000000}};

struct OfflineWorld {
    BaseWorld b;
    std::unique_ptr<Upgradable> record = basetest::MakeRecord(10, 5, 3, 0, 0);
    OfflinePanel* panel = nullptr;
    Text* bonus = nullptr;

    OfflineWorld() {
        StoredTime::SetNowForTests(kNow);
        GameObject* go = b.w.Create("OfflinePanel", b.wallet->transform());
        // Starts closed, because Check takes an active panel as the sign that a bonus was offered.
        go->SetActive(false);
        panel = go->AddComponent<OfflinePanel>();
        bonus = b.w.Create("Bonus", go->transform())->AddComponent<Text>();
        panel->bonusText = bonus;
        panel->claimButton = b.w.Create("Claim", go->transform())->AddComponent<Button>();
        b.wallet->offlinePanel = panel;
    }

    // The offline value v at level 1; nullopt when no panel opened.
    std::optional<int32_t> Check(int32_t v, int level = 1) {
        // Chosen so that LevelShow + LevelAdd x Level equals v: for v = 10 at level 1 that is 9 +
        // 1 x 1.
        record->upgradeLevels[0].LevelShow = v - level;
        record->upgradeLevels[0].LevelAdd = 1;
        record->upgradeLevels[0].Level = level;
        // Each call adds a fresh Offline component, and its check runs in the step below, after
        // the record has been assigned.
        b.w.Create("Offline")->AddComponent<Offline>()->upgradable = record.get();
        b.w.Step();
        // A panel left open by an earlier check would be read again here, so close it before
        // calling Check a second time in the same world.
        if (!panel->gameObject()->activeSelf()) return std::nullopt;
        return std::stoi(bonus->text);
    }
};

TEST(OfflineTest, TheBonusPaysEachWholeHourAwayUpToEightTimesTheValue) {
    struct Case {
        seconds away;
        int32_t v;
        std::optional<int32_t> bonus;
    };
    // Past the first hour just whole hours count, so 2 h 40 min pays 2 x 10. Between half an hour
    // and one hour half the value is paid, rounded down: 5 gives 2.
    const Case cases[] = {
        {minutes{20}, 10, std::nullopt},
        {minutes{30}, 10, std::nullopt},  // more than half an hour pays half
        {minutes{31}, 10, 5},
        {minutes{45}, 10, 5},
        {hours{1} + minutes{10}, 10, 10},
        {hours{2}, 10, 20},
        {hours{2} + minutes{40}, 10, 20},
        {hours{5}, 10, 50},
        {hours{8}, 10, 80},
        {hours{12}, 10, 80},
        {hours{24}, 10, 80},  // whole days count
        {hours{25}, 10, 80},
        {hours{48} + minutes{20}, 10, 80},
        {minutes{45}, 5, 2},
    };
    for (const Case& c : cases) {
        // A new world for each case, so no open panel or money is left over from the one before.
        OfflineWorld o;
        StoredTime::Store(kNow - c.away);
        EXPECT_EQ(o.Check(c.v), c.bonus) << c.away.count() << " s away, v " << c.v;
        // The time moves on even when nothing was paid: after 20 minutes away those minutes are
        // spent, not saved towards the next check.
        EXPECT_EQ(SettingsStore::GetString("Time"), StoredTime::Format(kNow)) << "rewritten after each check";
    }
}

// A longer time away never pays less, over two days minute by minute.
TEST(OfflineTest, TheBonusNeverFallsAsTheTimeAwayGrows) {
    // Odd values bring in the rounding of the half-hour pay, and 1 is the smallest case, where
    // half rounds down to nothing.
    for (int32_t v : {1, 5, 10, 333}) {
        int32_t last = 0;
        for (int m = 0; m <= 48 * 60; ++m) {
            // The calculation is called directly, with no world or clock, which keeps 2881 minutes
            // for each value cheap.
            const int32_t bonus = Offline::Bonus(minutes{m}, v);
            ASSERT_GE(bonus, last) << m << " min away, v " << v;
            ASSERT_LE(bonus, 8 * v) << m << " min away, v " << v;
            last = bonus;
        }
        // At 48 hours the cap has been reached, for example 80 for a value of 10.
        EXPECT_EQ(last, 8 * v);
    }
}

// Putting the clock back and forward again pays each hour away once: the
// stored moment never goes back, so only time past it is new.
TEST(OfflineTest, AClockPutBackAndForwardAgainPaysNothingTwice) {
    const StoredTime::Moment left = kNow;
    struct Start {
        seconds clock;  // the device clock against the moment of leaving
        std::optional<int32_t> bonus;
    };
    // The first start pays eight hours and stores that moment. Going back to 0 and forward to 8
    // finds no time past it, so nothing is due until hour 9, which pays one hour; 45 minutes more
    // pay half.
    const Start starts[] = {{hours{8}, 80},
                            {seconds{0}, std::nullopt},
                            {hours{8}, std::nullopt},
                            {seconds{0}, std::nullopt},
                            {hours{8}, std::nullopt},
                            {hours{9}, 10},
                            {hours{9} + minutes{45}, 5}};
    // One world for all the starts, since the stored moment and the wallet have to carry over.
    OfflineWorld o;
    StoredTime::Store(left);
    for (const Start& st : starts) {
        SCOPED_TRACE(std::to_string(st.clock.count()) + " s after leaving");
        StoredTime::SetNowForTests(left + st.clock);
        const std::optional<int32_t> bonus = o.Check(10);
        EXPECT_EQ(bonus, st.bonus);
        // With no bonus the panel did not open, so there is nothing to claim or close.
        if (!bonus) continue;
        o.b.w.StepSeconds(3.7f);
        o.panel->claimButton->Click();
        o.b.w.StepSeconds(0.8f);
        // Stops the test if the panel is still open, because the next Check would then read the
        // old bonus.
        ASSERT_FALSE(o.panel->gameObject()->activeSelf());
    }
    EXPECT_EQ(o.b.wallet->money, 95) << "eight hours, then one, then three quarters of an hour";
    EXPECT_EQ(StoredTime::Load(), left + hours{9} + minutes{45}) << "the latest moment seen";
}

TEST(OfflineTest, TheClaimPaysTheBonusIntoTheWallet) {
    OfflineWorld o;
    StoredTime::Store(kNow - hours{3});
    ASSERT_EQ(o.Check(10), 30);
    o.b.w.StepSeconds(3.7f);
    o.panel->claimButton->Click();
    EXPECT_EQ(o.b.wallet->money, 30);
    // The claim has to reach the settings store as well as the wallet in memory.
    EXPECT_EQ(SettingsStore::GetInt("Money"), 30);
}

TEST(OfflineTest, NothingIsPaidForANotUpgradedZoneAnUnreadableTimeOrATimeInTheFuture) {
    {
        OfflineWorld o;
        StoredTime::Store(kNow - hours{5});
        const std::string stored = SettingsStore::GetString("Time");
        // Clears earlier messages, so the one looked for below comes from this check.
        Log::ClearCapture();
        EXPECT_EQ(o.Check(10, 0), std::nullopt);
        EXPECT_EQ(SettingsStore::GetString("Time"), stored) << "the level is 0: Time is not touched";
        EXPECT_TRUE(Log::Contains(LogLevel::Diagnostic, "Offline: \"Time\" stored: yes"));
    }
    {
        OfflineWorld o;
        SettingsStore::SetString("Time", "12/22/2026 9:37:15 PM");
        EXPECT_EQ(o.Check(10), std::nullopt);
        EXPECT_EQ(SettingsStore::GetString("Time"), "12/22/2026 9:37:15 PM") << "left for the next advance";
    }
    {
        OfflineWorld o;
        StoredTime::Store(kNow + hours{5});
        EXPECT_EQ(o.Check(10), std::nullopt);
        EXPECT_EQ(SettingsStore::GetString("Time"), StoredTime::Format(kNow + hours{5}))
            << "a future time is kept: the clock was put back";
    }
    {
        OfflineWorld o;
        Log::ClearCapture();
        EXPECT_EQ(o.Check(10), std::nullopt);
        // With no stored moment there is nothing to measure from, and the check does not create
        // one either.
        EXPECT_FALSE(SettingsStore::HasKey("Time"));
        EXPECT_TRUE(Log::Contains(LogLevel::Diagnostic, "Offline: \"Time\" stored: no"));
    }
}

// The clock moved forward by days or years, or the stored time far in the
// past or future: the bonus stays between nothing and eight times the value,
// the wallet never goes below nothing, and the check leaves the later of the
// stored moment and now behind.
TEST(OfflineTest, TimeTravelNeverPaysPastTheCapOrBelowNothing) {
    const struct {
        const char* name;
        StoredTime::Moment left;
        int32_t v;
    } cases[] = {
        {"three days and five hours away", kNow - hours{3 * 24 + 5}, 10},
        {"four hundred days and 23 hours away", kNow - hours{400 * 24 + 23}, 10},
        {"left at the start of the epoch", StoredTime::Moment{}, 10},
        {"left ten years ahead", kNow + hours{10 * 365 * 24}, 10},
        {"23 hours away at a value near the 32-bit limit", kNow - hours{23}, 1 << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineWorld o;
        StoredTime::Store(c.left);
        const std::optional<int32_t> bonus = o.Check(c.v);
        // Whether a bonus appears is left open here; if one does, it has to stay within the
        // bounds.
        if (bonus) {
            EXPECT_GE(*bonus, 0);
            // Widened to 64 bits because 8 x 2^30 does not fit in 32.
            EXPECT_LE(static_cast<int64_t>(*bonus), 8 * static_cast<int64_t>(c.v));
        }
        EXPECT_GE(o.b.wallet->money, 0);
        // For the cases left in the past this is now; for the one ten years ahead it is the stored
        // moment, unchanged.
        EXPECT_EQ(SettingsStore::GetString("Time"), StoredTime::Format(std::max(c.left, kNow)));
    }
}

}  // namespace
