/*
 * Drives the start-up order of the social SDK: Init marks it ready, then runs the callback, and
 * ActivateApp counts from then on. Counts and log lines are checked together, on a fresh engine
 * for each test.
 */
#include "engine/services/social_sdk.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {
using engine::Log;
using engine::LogLevel;
using engine::SocialSdk;

class SocialSdkTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
    }
    // Each test initialises its own engine's.
    engine::Engine engine;
};

TEST_F(SocialSdkTest, InitRunsTheCallbackOnceInitialized) {
    ASSERT_FALSE(SocialSdk::IsInitialized());
    int calls = 0;
    // Records the state as seen inside the callback, since checking after Init returns could not
    // tell which came first.
    bool initializedInCallback = false;
    SocialSdk::Init([&] {
        ++calls;
        initializedInCallback = SocialSdk::IsInitialized();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(initializedInCallback);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::InitCount(), 1);
    EXPECT_EQ(Log::Count("Social SDK: initialized"), 1);
}

TEST_F(SocialSdkTest, ActivateAppCountsOnlyAfterInit) {
    SocialSdk::ActivateApp();
    EXPECT_EQ(SocialSdk::ActivateCount(), 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Social SDK: ActivateApp called before Init; ignored"));

    // The usual start-up: initialise, then activate from the callback.
    SocialSdk::Init([] { SocialSdk::ActivateApp(); });
    // The early call was dropped and not saved for later, so the total is 2: one from the callback
    // and this one.
    SocialSdk::ActivateApp();
    EXPECT_EQ(SocialSdk::ActivateCount(), 2);
    EXPECT_EQ(Log::Count("Social SDK: app activated"), 2);
}

}  // namespace
