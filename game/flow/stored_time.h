#pragma once
// StoredTime: the text form of the "Time" setting, the local moment the player
// left a level. It is written as local date and time with the offset from UTC,
// "2026-12-22 21:37:15 +0100", so that it reads back to the same moment on the
// same device, daylight-saving changes included. Whole seconds only.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class StoredTime {
public:
    using Clock = std::chrono::system_clock;
    using Moment = std::chrono::time_point<Clock, std::chrono::seconds>;

    // The settings key both the level flow and the offline earnings use.
    static constexpr const char* kKey = "Time";

    // Now, to the whole second; tests fix it with SetNowForTests, for the running world.
    static Moment Now();
    static void SetNowForTests(std::optional<Moment> now);

    static std::string Format(Moment moment);
    // Empty when text is not in the form Format writes: the reader treats the
    // value as absent.
    static std::optional<Moment> Parse(std::string_view text);

    // The settings store's "Time". Load gives nothing when the key is absent
    // or its text is unreadable.
    static void Store(Moment moment);
    static std::optional<Moment> Load();
    // Stores moment unless a later one is stored already (the clock was put
    // back), and gives the moment kept. An unreadable value is replaced.
    static Moment StoreNoEarlier(Moment moment);
};
