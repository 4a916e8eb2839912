/*
 * Fires haptic pulses through static calls and checks the counters and the log lines they leave.
 * The counters and switches are shared by the whole process, so the fixture resets them before and
 * after each test.
 */
#include "engine/services/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {
using engine::Haptics;
using engine::Log;

class HapticsTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        Haptics::ResetForTests();
    }
    void TearDown() override { Haptics::ResetForTests(); }
};

TEST_F(HapticsTest, CountsEachKindApartAndLogsOnlyWhenAsked) {
    Haptics::Light();
    Haptics::Light();
    Haptics::Medium();
    EXPECT_EQ(Haptics::LightCount(), 2);
    EXPECT_EQ(Haptics::MediumCount(), 1);
    // Logging is off after a reset, so the three pulses above are counted without leaving a line.
    EXPECT_TRUE(Log::Captured().empty());

    Haptics::SetLogging(true);
    Haptics::Medium();
    Haptics::Light();
    EXPECT_EQ(Log::Count("Haptics: medium pulse"), 1);
    EXPECT_EQ(Log::Count("Haptics: light pulse"), 1);
    EXPECT_EQ(Haptics::LightCount(), 3);
    EXPECT_EQ(Haptics::MediumCount(), 2);

    Haptics::ResetForTests();
    EXPECT_EQ(Haptics::LightCount(), 0);
    EXPECT_EQ(Haptics::MediumCount(), 0);
    EXPECT_FALSE(Haptics::Logging());
}

}  // namespace

TEST_F(HapticsTest, HeavyAndSuccessAreKindsOfTheirOwnAndNothingBuzzesWhileSwitchedOff) {
    Haptics::Heavy();
    Haptics::Success();
    Haptics::Success();
    EXPECT_EQ(Haptics::HeavyCount(), 1);
    EXPECT_EQ(Haptics::SuccessCount(), 2);
    EXPECT_EQ(Haptics::LightCount() + Haptics::MediumCount(), 0);

    // Logging is switched on first, so the empty log below is due to the disabled state and not to
    // silent logging.
    Haptics::SetLogging(true);
    Haptics::SetEnabled(false);
    Haptics::Light();
    Haptics::Medium();
    Haptics::Heavy();
    Haptics::Success();
    EXPECT_EQ(Haptics::LightCount(), 0);
    EXPECT_EQ(Haptics::MediumCount(), 0);
    // Heavy and success keep their earlier counts of 1 and 2: switching off ignores new pulses but
    // clears nothing.
    EXPECT_EQ(Haptics::HeavyCount(), 1);
    EXPECT_EQ(Haptics::SuccessCount(), 2);
    EXPECT_TRUE(Log::Captured().empty());

    Haptics::SetEnabled(true);
    Haptics::Heavy();
    EXPECT_EQ(Log::Count("Haptics: heavy pulse"), 1);
    Haptics::ResetForTests();
    EXPECT_TRUE(Haptics::Enabled());
}
