/*
 * Checks what the game reports and when: level events, the object that does the reporting, and the
 * social SDK's start. Each test builds its own world, so the reported events, the event file and
 * the SDK's counters start empty. Level events are checked twice, as the list kept in memory and
 * as lines in the file, because an event must be written before the sending call returns.
 */
#include "game/analytics/analytics_events.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/services/analytics_reporter.h"
#include "engine/services/social_sdk.h"
#include "engine/testing/test_world.h"
#include "game/analytics/analytics_types.h"
#include "game/analytics/social_sdk_init.h"
#include "tests/game/flow/game_fixture.h"

using namespace engine;

namespace {

class AnalyticsEventsTest : public testing::Test {
protected:
    void SetUp() override { RegisterAnalyticsTypes(); }
};

// A file that cannot be opened counts as 0 lines, because the first getline fails at once. A last
// line without a line break still counts.
int CountLines(const std::filesystem::path& p) {
    std::ifstream in(p);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

TEST_F(AnalyticsEventsTest, LevelEventsCarryTheirParametersInOrderAndAreSentAtOnce) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*send)();
        AnalyticsEvent expected;
    };
    const Case cases[] = {
        {"start of level 1",
         [] { AnalyticsEvents::SendLevelStart(1, "Level 1", 1); },
         {"level_start", {{"level_number", 1}, {"level_name", "Level 1"}, {"level_count", 1}}}},
        {"restart of level 4",
         [] { AnalyticsEvents::SendLevelEnd(4, "Level 4", 1, false); },
         {"level_end", {{"level_number", 4}, {"level_name", "Level 4"}, {"level_count", 1}, {"result", "lose"}}}},
        {"win of level 12",
         [] { AnalyticsEvents::SendLevelEnd(12, "Level 12", 3, true); },
         {"level_end", {{"level_number", 12}, {"level_name", "Level 12"}, {"level_count", 3}, {"result", "win"}}}},
    };
    for (const Case& c : cases) {
        // A new world for each case; with a shared one the second case would find two events and
        // two lines instead of one.
        TestWorld w;
        c.send();
        ASSERT_EQ(AnalyticsReporter::Reported().size(), 1u) << c.what;
        EXPECT_EQ(AnalyticsReporter::Reported()[0], c.expected) << c.what;
        EXPECT_EQ(AnalyticsReporter::PendingCount(), 0u) << c.what << ": flushed within the call";
        EXPECT_EQ(CountLines(AnalyticsReporter::FilePath()), 1) << c.what;
    }
}

TEST_F(AnalyticsEventsTest, TheFirstReportingObjectSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    TestWorld w;
    // The scene's builder makes a fresh reporting object on every load, which is what gives the
    // survivor a copy to meet each time.
    w.engine().SetScene(1,
                        {"game", [](Scene& s) { s.CreateGameObject("Analytics")->AddComponent<AnalyticsEvents>(); }});
    w.engine().LoadScene(1);
    // The survivor and a new copy may live in different scenes, so both are searched; looking in
    // one alone could miss a duplicate.
    auto all = [&] {
        auto list = w.engine().persistentScene().FindObjectsOfType<AnalyticsEvents>(true);
        auto more = w.engine().activeScene().FindObjectsOfType<AnalyticsEvents>(true);
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    ASSERT_EQ(all().size(), 1u);
    Ref<AnalyticsEvents> first = all()[0];
    EXPECT_TRUE(AnalyticsEvents::_isInitialized);
    for (int load = 0; load < 3; ++load) {
        w.Step();
        SceneManager::LoadScene(1);
        w.Step(2);
        ASSERT_TRUE(first) << "load " << load;
        ASSERT_EQ(all().size(), 1u) << "load " << load;
        EXPECT_EQ(all()[0], first.Get());
        // The copy takes its whole object with it, not just the component.
        EXPECT_EQ(w.engine().activeScene().Find("Analytics"), nullptr) << "load " << load;
    }
}

TEST_F(AnalyticsEventsTest, SocialSdkStartsOnceThenReportsActivation) {
    TestWorld w;
    // No step runs between adding the component and the checks, so it has to do its work while it
    // is being added.
    w.Create("Social")->AddComponent<SocialSdkInit>();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::InitCount(), 1);
    EXPECT_EQ(SocialSdk::ActivateCount(), 0) << "the start-up that initialises reports no activation";
    w.Create("Social again")->AddComponent<SocialSdkInit>();
    EXPECT_EQ(SocialSdk::InitCount(), 1);
    EXPECT_EQ(SocialSdk::ActivateCount(), 1);
}

}  // namespace
