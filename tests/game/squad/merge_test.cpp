/*
 * Puts copters of chosen ranks into a squad and follows merges through the "STACK" line logged for
 * each one. Most tests let the check started by a join find the pair; the last two set
 * checkStacking to hold that check back and run the Stack routine by hand. Frames of 1/128 s keep
 * the timing tolerance small, 4 frames being about 0.03 s.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

constexpr float kFrame = 1.0f / 128.0f;

// The log capture is emptied after set-up, so the counts start from zero in each test.
struct Merging : ::testing::Test {
    SquadWorld s{kFrame};
    void SetUp() override {
        s.MakeTable(4);
        s.MakeSquad();
        s.w.Step();
        Log::ClearCapture();
    }
    std::vector<int> SortedRanks() {
        std::vector<int> r = s.Ranks();
        std::sort(r.begin(), r.end());
        return r;
    }
    // Steps until the next "STACK" and returns its game time.
    double NextStack(float within = 2.0f) {
        // Waits for one line more than there are now, so an earlier merge cannot satisfy it. With
        // the default limit it tries 2.0 x 128 = 256 steps, and on a timeout it still returns the
        // current time, so callers check the count or the gap.
        int before = Log::Count("STACK");
        s.w.StepUntil([&] { return Log::Count("STACK") > before; }, static_cast<int>(within / kFrame));
        return Time::timeAsDouble();
    }
};

TEST_F(Merging, TwoEqualCoptersThatTouchBecomeOneOfTheNextRank) {
    Ref<Copter> a = s.JoinAt(0, 0.2f);
    Ref<Copter> b = s.JoinAt(0, 0.3f);
    // Sensors report copters that stay inside them, from the step after they met.
    s.w.StepSeconds(0.021f);
    EXPECT_TRUE(a->CanStack());
    EXPECT_TRUE(b->CanStack());
    int deaths = 0;
    s.squad->OnCopterDie.Add([&] { ++deaths; });
    NextStack();
    EXPECT_EQ(Log::Count("STACK"), 1);
    s.w.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(deaths, 0) << "a merge is not a death";
    s.w.StepSeconds(0.5f);
    ASSERT_EQ(s.Ranks(), (std::vector<int>{1}));
    Copter* merged = s.Members()[0];
    // The label doubles with each rank: rank 0 shows 2, so the merged rank 1 shows 4.
    EXPECT_EQ(merged->GetComponentInChildren<StackVisualUI>()->_viewText->text, "4");
    EXPECT_FLOAT_EQ(merged->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(Log::Count("STACK"), 1) << "one line per merge";
}

TEST_F(Merging, TheCheckWaitsAndTheMergeTakesItsTime) {
    s.JoinAt(0, 0.2f);
    // Taken after the first join, whose check starts the clock: 0.2 s of waiting plus 0.12 s of
    // sliding gives the 0.32 expected below.
    double joined = Time::timeAsDouble();
    Copter* b = s.JoinAt(0, 0.3f);
    // The join's check ends its 0.2 s wait, the pair slides together, 0.12 s later the new copter comes.
    double stack = NextStack();
    EXPECT_NEAR(stack - joined, 0.32, 4 * kFrame);
    (void)b;
}

TEST_F(Merging, ChainsOfMergesFollowAbout052SecondsApart) {
    // The two of rank 0 merge first into a rank 1, which then pairs with the rank 1 already there
    // and gives rank 2.
    s.JoinAt(1, 0.2f);
    s.JoinAt(0, 0.3f);
    s.JoinAt(0, 0.3f);
    double first = NextStack();
    double second = NextStack();
    EXPECT_NEAR(second - first, 0.52, 4 * kFrame);
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(s.Ranks(), (std::vector<int>{2}));
}

TEST_F(Merging, ThreeTouchingEqualCoptersMergeTheFirstTwoInSquadOrder) {
    Ref<Copter> a = s.JoinAt(0, 0.2f);
    Ref<Copter> b = s.JoinAt(0, 0.3f);
    Ref<Copter> c = s.JoinAt(0, -0.3f);
    NextStack();
    s.w.Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    ASSERT_TRUE(c);
    // The third stays ready to merge although both of its equals are gone.
    EXPECT_TRUE(c->CanStack());
}

TEST_F(Merging, CoptersThatOnlyMetOtherRanksNeverMerge) {
    Ref<Copter> big = s.JoinAt(1, 0.2f);
    Ref<Copter> small = s.JoinAt(0, 0.3f);
    // Far longer than the 0.32 s a merge takes from the join.
    s.w.StepSeconds(1.5f);
    EXPECT_FALSE(big->CanStack());
    EXPECT_FALSE(small->CanStack());
    EXPECT_EQ(Log::Count("STACK"), 0);
    EXPECT_EQ(s.Members().size(), 2u);
}

TEST_F(Merging, CoptersOfTheHighestRankAreNeverPairedAndDoNotBlockOthers) {
    // Rank 3 is the table's highest: there is nothing to merge two of them into.
    Ref<Copter> t1 = s.JoinAt(3, 0.2f);
    Ref<Copter> t2 = s.JoinAt(3, 0.3f);
    s.JoinAt(0, -0.3f);
    s.JoinAt(0, -0.3f);
    NextStack();
    s.w.StepSeconds(2.0f);
    EXPECT_EQ(Log::Count("STACK"), 1);
    EXPECT_TRUE(t1 && t2);
    EXPECT_TRUE(t1->CanStack());
    EXPECT_EQ(SortedRanks(), (std::vector<int>{1, 3, 3}));
}

TEST_F(Merging, APairAlreadyMergedByAnotherMergeMakesNothingMore) {
    s.squad->checkStacking = true;  // keep the joins' own checks out of it
    std::vector<Ref<Copter>> pair{s.JoinAt(0, 0.2f), s.JoinAt(2, 0.3f)};
    s.squad->StartRoutine(s.squad->Stack(pair));
    s.w.Step();
    // Started one step later on the same pair, while the first merge is still under way. Only one
    // of the two routines may log and produce a copter.
    s.squad->StartRoutine(s.squad->Stack(pair));
    s.w.StepSeconds(0.6f);
    EXPECT_EQ(Log::Count("STACK"), 1);
    EXPECT_EQ(s.Ranks(), (std::vector<int>{1}));
}

TEST(MergedRank, TheFirstCopterRankPlusOneWhicheverIsHigher) {
    struct Case {
        int first, second, merged;
    };
    // Swapping the ranks separates the rules: the higher rank plus one would give 2 both times,
    // but 0 with 1 must give 1.
    for (const Case c : {Case{1, 0, 2}, Case{0, 1, 1}}) {
        SquadWorld s{kFrame};
        s.MakeTable(4);
        s.MakeSquad();
        s.w.Step();
        s.squad->checkStacking = true;  // keep the joins' own checks out of it
        std::vector<Ref<Copter>> pair{s.JoinAt(c.first, 0.2f), s.JoinAt(c.second, 0.3f)};
        s.squad->StartRoutine(s.squad->Stack(pair));
        s.w.StepSeconds(0.6f);
        EXPECT_EQ(s.Ranks(), (std::vector<int>{c.merged})) << c.first << " with " << c.second;
    }
}

}  // namespace
