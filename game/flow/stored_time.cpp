/*
 * Keeps one moment in the settings store as local time text with its UTC offset. Format writes
 * that text and Parse takes the offset back out, so a later change of the device's time zone does
 * not shift the moment. StoreNoEarlier goes through Load and Store to keep the later of two
 * moments, while a plain Store overwrites whatever is there.
 */
#include "game/flow/stored_time.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/core/world_value.h"
#include "engine/store/settings_store.h"

namespace {

// A test's fixed clock, which goes with its world.
engine::WorldValue<std::optional<StoredTime::Moment>> fixedNow;

// Reads exactly `digits` decimal digits at text[pos].
bool ReadNumber(std::string_view text, size_t pos, size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    // from_chars alone would accept "-5" or stop at the colon in "5:" and still report success, so
    // each character is checked first.
    for (size_t i = pos; i < pos + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto r = std::from_chars(text.data() + pos, text.data() + pos + digits, out);
    return r.ec == std::errc{};
}

}  // namespace

StoredTime::Moment StoredTime::Now() {
    if (const std::optional<Moment>& fixed = fixedNow.Get()) return *fixed;
    // Whole seconds, because the stored text has no place for a fraction.
    return std::chrono::floor<std::chrono::seconds>(Clock::now());
}

void StoredTime::SetNowForTests(std::optional<Moment> now) { fixedNow = now; }

std::string StoredTime::Format(Moment moment) {
    const std::time_t t = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm local{};
    localtime_r(&t, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    // The sign is printed separately, so -210 minutes becomes "-0330" rather than a minus in both
    // parts.
    const long absOffset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d %c%02ld%02ld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offsetMinutes < 0 ? '-' : '+',
                  absOffset / 60, absOffset % 60);
    return buf;
}

std::optional<StoredTime::Moment> StoredTime::Parse(std::string_view text) {
    // "YYYY-MM-DD HH:MM:SS +HHMM": 25 characters, nothing before or after.
    if (text.size() != 25) return std::nullopt;
    const auto at = [&](size_t i, char c) { return text[i] == c; };
    if (!at(4, '-') || !at(7, '-') || !at(10, ' ') || !at(13, ':') || !at(16, ':') || !at(19, ' ')) return std::nullopt;
    if (!at(20, '+') && !at(20, '-')) return std::nullopt;
    int year, month, day, hour, minute, second, offH, offM;
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) ||
        !ReadNumber(text, 11, 2, hour) || !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second) ||
        !ReadNumber(text, 21, 2, offH) || !ReadNumber(text, 23, 2, offM))
        return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59 || offH > 23 || offM > 59) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // Turns away dates whose digits are fine but which no calendar has, such as 2023-02-29 or
    // month 13.
    if (!date.ok()) return std::nullopt;
    const int offsetSign = at(20, '-') ? -1 : 1;
    // The written fields are local time; UTC is local time less the offset.
    const seconds local = sys_days{date}.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second};
    // The sign covers hours and minutes alike: 01:00 at "+0330" is 21:30 UTC on the day before.
    const seconds offset = offsetSign * (hours{offH} + minutes{offM});
    return Moment{local - offset};
}

void StoredTime::Store(Moment moment) { engine::SettingsStore::SetString(kKey, Format(moment)); }

std::optional<StoredTime::Moment> StoredTime::Load() {
    if (!engine::SettingsStore::HasKey(kKey)) return std::nullopt;
    return Parse(engine::SettingsStore::GetString(kKey));
}

// With 12:00 stored, an offered 11:00 writes nothing and returns 12:00. Text that Parse refuses
// counts as nothing stored and is overwritten.
StoredTime::Moment StoredTime::StoreNoEarlier(Moment moment) {
    const std::optional<Moment> stored = Load();
    if (stored && *stored > moment) return *stored;
    Store(moment);
    return moment;
}
