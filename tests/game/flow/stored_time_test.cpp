/*
 * Checks that StoredTime writes a moment as local wall time plus its UTC offset, reads the same
 * moment back, and reports absence for text in another form or a missing setting. Expected moments
 * are built in UTC, so they don't depend on the zone under test. LocalZone changes the zone for
 * the whole process, and its destructor must run before a test relies on the previous one.
 */
#include "game/flow/stored_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/store/settings_store.h"
#include "engine/testing/test_world.h"

namespace {

using Moment = StoredTime::Moment;
using namespace std::chrono;

// Runs a test under a chosen local time zone and puts the previous one back.
class LocalZone {
public:
    explicit LocalZone(const char* tz) {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once setenv changes the variable.
        if (const char* v = std::getenv("TZ")) saved_ = v;
        setenv("TZ", tz, 1);
        // The C library takes up the changed TZ here; the destructor needs the same call after
        // putting the old value back.
        tzset();
    }
    ~LocalZone() {
        // An empty optional means TZ was not set at all, so it is removed rather than given a
        // value.
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

Moment Utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    // sys_days turns the calendar date into whole days since the epoch, to which the time of day
    // is added.
    return Moment{sys_days{year_month_day{year{y}, month{m}, day{d}}}.time_since_epoch() + hours{h} + minutes{min} +
                  seconds{s}};
}

TEST(StoredTimeTest, WritesLocalTimeWithItsOffset) {
    struct Case {
        const char* tz;
        Moment moment;
        const char* text;
    };
    const Case cases[] = {
        {"UTC0", Utc(2026, 12, 22, 21, 37, 15), "2026-12-22 21:37:15 +0000"},
        // Central Europe, winter and summer.
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 1, 5, 23, 30, 0), "2026-01-06 00:30:00 +0100"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", Utc(2026, 7, 1, 8, 0, 9), "2026-07-01 10:00:09 +0200"},
        // West of UTC, and an offset with minutes.
        {"EST5", Utc(2026, 3, 1, 2, 0, 0), "2026-02-28 21:00:00 -0500"},
        {"IST-5:30", Utc(2026, 6, 15, 12, 0, 0), "2026-06-15 17:30:00 +0530"},
    };
    for (const Case& c : cases) {
        // Built inside the loop, so each case's zone is undone before the next begins. In these TZ
        // strings the sign is reversed: CET-1 is one hour east of UTC, so 23:30 on 5 January reads
        // 00:30 on the 6th, while EST5 is five hours west.
        LocalZone zone(c.tz);
        EXPECT_EQ(StoredTime::Format(c.moment), c.text) << c.tz;
    }
}

TEST(StoredTimeTest, ReadsBackTheSameMomentEvenInTheRepeatedHourOfAClockChange) {
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 25 October 2026: local 02:00 to 03:00 happens twice (00:xx and 01:xx UTC).
    const Moment moments[] = {
        Utc(2026, 10, 25, 0, 30, 0),   Utc(2026, 10, 25, 1, 30, 0),  // both read 02:30 on the wall
        Utc(2026, 3, 29, 1, 0, 0),                                   // the hour that is skipped in spring
        Utc(1999, 12, 31, 23, 59, 59), Utc(2024, 2, 29, 12, 0, 0),  Utc(2040, 1, 1, 0, 0, 0),
    };
    for (Moment m : moments) {
        const std::string text = StoredTime::Format(m);
        const std::optional<Moment> back = StoredTime::Parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, m) << text;
    }
    // 00:30 UTC is still summer time and reads 02:30 +0200; 01:30 UTC is winter time and reads
    // 02:30 +0100. Only the offset tells them apart.
    EXPECT_NE(StoredTime::Format(moments[0]), StoredTime::Format(moments[1]));
}

TEST(StoredTimeTest, UnreadableTextIsAbsent) {
    const char* texts[] = {
        "",
        "yesterday",
        "12/22/2026 9:37:15 PM",       // another program's general date form
        "2026-12-22 21:37:15",         // no offset
        "2026-12-22 21:37:15 +0000 ",  // trailing space
        " 2026-12-22 21:37:15 +0000",
        "2026-13-01 00:00:00 +0000",  // month 13
        "2026-02-30 00:00:00 +0000",  // 30 February
        "2026-12-22 24:00:00 +0000",
        "2026-12-22 21:60:00 +0000",
        "2026-12-22 21:37:61 +0000",
        "2026-12-22 21:37:15 *0000",
        "2026-12-22 21:37:15 +2400",
        "2026-12-22T21:37:15 +0000",
        "2026-1a-22 21:37:15 +0000",
        "-026-12-22 21:37:15 +0000",
    };
    for (const char* t : texts) EXPECT_FALSE(StoredTime::Parse(t).has_value()) << '"' << t << '"';
}

TEST(StoredTimeTest, TheSettingIsAbsentWhenMissingOrUnreadable) {
    engine::TestWorld world;
    EXPECT_FALSE(StoredTime::Load().has_value());
    // Here the setting exists but is not in the stored form, which must give the same result as no
    // setting.
    engine::SettingsStore::SetString("Time", "22.12.2026 21:37");
    EXPECT_FALSE(StoredTime::Load().has_value());
    const Moment m = Utc(2026, 12, 22, 21, 37, 15);
    StoredTime::Store(m);
    ASSERT_TRUE(StoredTime::Load().has_value());
    EXPECT_EQ(*StoredTime::Load(), m);
}

}  // namespace
