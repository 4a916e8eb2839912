/*
 * Feeds gate records straight into the squad and steps the world to see what they do to copters
 * present now and to those that join later. Speed and shot records stay in the squad's two lists
 * and are applied again to each copter that enters, while count and rank records act on the squad
 * and then leave the list. Tests that need exact positions switch the squad's volume off first, so
 * that new copters are not drawn into a slot. Copters that may be destroyed are held by Ref, which
 * reads as false once they are gone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/squad/squad_world.h"

using namespace engine;
using Collectible::IncreaceType;
using Collectible::Increasing;
using squadtest::SquadWorld;

namespace {

// Counts fixed steps into an int owned by the test. The pointer is used unchecked, so it must be
// set before the next step of the world.
struct FixedStepCounter : Component {
    int* n = nullptr;
    void FixedUpdate() override { ++*n; }
};

struct GateEffects : ::testing::Test {
    SquadWorld s;
    // A table of 3 gives ranks 0 to 2, so rank 2 is the one that cannot rise further.
    void SetUp() override {
        s.MakeTable(3, false);
        s.MakeSquad();
        s.w.Step();
    }
    std::vector<int> SortedRanks() {
        std::vector<int> r = s.Ranks();
        std::sort(r.begin(), r.end());
        return r;
    }
    bool Holds(const std::vector<Increasing>& list, IncreaceType t) {
        return std::any_of(list.begin(), list.end(), [t](const Increasing& i) { return i.IncreaceType == t; });
    }
    // Gives up after 120 steps; callers assert the result, so a squad that never reaches the size
    // fails there and not in a later check.
    bool StepUntilMembers(size_t n) {
        return s.w.StepUntil([&] { return s.Members().size() == n; }, 120);
    }
};

TEST_F(GateEffects, FireRateGoodAndBadAddUpForPresentAndLaterCopters) {
    Copter* a = s.JoinAt(0, 0.2f);
    Copter* b = s.JoinAt(0, 0.3f);
    s.squad->Increase({IncreaceType::ShootSpeed, 5});
    // Each point of a speed gate is worth 0.01 s: 5 gives 0.05, and the bad gate of 3 then brings
    // it to 0.02.
    EXPECT_NEAR(a->attackSpeedMult, 0.05f, 1e-6f);
    s.squad->Decreasing({IncreaceType::ShootSpeed, 3});
    for (Copter* c : {a, b}) EXPECT_NEAR(c->attackSpeedMult, 0.02f, 1e-6f);
    // This copter was not there for either gate, so its 0.02 can only come from the records the
    // squad kept.
    Copter* later = s.JoinAt(0, -0.3f);
    EXPECT_NEAR(later->attackSpeedMult, 0.02f, 1e-6f);
    EXPECT_EQ(s.squad->_positiveIncrease.size(), 1u);
    EXPECT_EQ(s.squad->_negativeIncrease.size(), 1u);
}

TEST_F(GateEffects, ShotEffectsLastForTheRunAndReachLaterCopters) {
    Copter* a = s.JoinAt(0, 0.2f);
    // The amount is 0, yet each double-shot record adds one extra shot, so two give 2. Spread is a
    // flag, and a second record changes nothing.
    s.squad->Increase({IncreaceType::DoubleShot, 0});
    s.squad->Increase({IncreaceType::DoubleShot, 0});
    s.squad->Increase({IncreaceType::SpreadShot, 0});
    s.squad->Increase({IncreaceType::SpreadShot, 0});
    Copter* later = s.JoinAt(0, 0.3f);
    for (Copter* c : {a, later}) {
        EXPECT_EQ(c->_doubleShootMultiplier, 2);
        EXPECT_TRUE(c->spreadShoot);
    }
}

TEST_F(GateEffects, ACopterThatEntersAgainReceivesTheRecordsAgain) {
    Copter* a = s.JoinAt(0, 0.2f);
    s.squad->Increase({IncreaceType::DoubleShot, 0});
    s.w.StepSeconds(0.2f);
    // Far outside the volume, so the copter leaves the squad; three steps let the exit register
    // before it is put back.
    a->transform()->SetPosition({30, 0, 30});
    s.w.Step(3);
    a->transform()->SetPosition(s.mover->TransformPoint({0.2f, 1, 0}));
    s.w.Step(3);
    // One record gives 2 here: 1 from the gate itself and 1 more on entering again, because
    // leaving does not reset what the copter already holds.
    EXPECT_EQ(a->_doubleShootMultiplier, 2);
}

TEST_F(GateEffects, CountMakesBasicCopterThreeFixedStepsApart) {
    // The only member is of rank 1 while gates make rank 0, so the final ranks 0, 0, 1 tell the
    // new copters from the old.
    s.JoinAt(1, 0.2f);
    int before = s.CopterCount();
    int fixedSteps = 0;
    TypeRegistry::RegisterComponent<FixedStepCounter>("FixedStepCounter");
    s.w.Create("steps")->AddComponent<FixedStepCounter>()->n = &fixedSteps;
    s.w.Step();
    s.squad->Increase({IncreaceType::IncrementCopterCount, 2});
    EXPECT_EQ(s.CopterCount(), before + 1) << "the first one at once";
    EXPECT_TRUE(Holds(s.squad->_positiveIncrease, IncreaceType::IncrementCopterCount));
    // Read after the first copter has appeared, so the 3 expected below is the gap between the
    // first and the second. The routine waits the same again after the second, which makes 6 in
    // all before the record goes.
    int start = fixedSteps;
    s.w.StepUntil([&] { return s.CopterCount() == before + 2; }, 60);
    EXPECT_EQ(fixedSteps - start, 3);
    // The record goes once the routine has waited out its last three steps.
    EXPECT_TRUE(Holds(s.squad->_positiveIncrease, IncreaceType::IncrementCopterCount));
    s.w.StepUntil([&] { return fixedSteps - start == 6; }, 60);
    EXPECT_FALSE(Holds(s.squad->_positiveIncrease, IncreaceType::IncrementCopterCount));
    ASSERT_TRUE(StepUntilMembers(3));
    EXPECT_EQ(SortedRanks(), (std::vector<int>{0, 0, 1}));
}

TEST_F(GateEffects, CountPlacesNewCoptersBehindTheSquadFirstToTheNegativeSideThenThePositive) {
    // Away from the origin, so offsets wrongly taken from the world's origin and not from the
    // squad would show.
    s.player->transform()->SetPosition({2, 0, 4});
    Copter* a = s.JoinAt(0, 0.2f);
    s.w.StepSeconds(0.3f);
    ASSERT_NEAR(a->transform()->forward().z, 1.0f, 1e-4f) << "the squad faces along world +z";
    const Vec3 at = a->transform()->position();
    // With the volume off the new copters stay where they were made.
    s.squad->GetComponent<BoxCollider>()->SetEnabled(false);
    s.squad->Increase({IncreaceType::IncrementCopterCount, 3});
    s.w.StepSeconds(0.5f);
    std::vector<Vec3> made;
    // The results are compared by index, so this relies on the scene listing copters in the order
    // they were made.
    for (Copter* c : s.w.scene().FindObjectsOfType<Copter>())
        if (c != a) made.push_back(c->transform()->position());
    ASSERT_EQ(made.size(), 3u);
    // One unit behind the squad, then one to the left of that, then one to the right.
    const Vec3 expected[] = {at + Vec3(0, 0, -1), at + Vec3(-1, 0, -1), at + Vec3(1, 0, -1)};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(made[i].x, expected[i].x, 1e-4f) << "copter " << i;
        EXPECT_NEAR(made[i].y, expected[i].y, 1e-4f) << "copter " << i;
        EXPECT_NEAR(made[i].z, expected[i].z, 1e-4f) << "copter " << i;
    }
}

TEST_F(GateEffects, CountWithNoCopterLeftMakesNone) {
    // No copter has joined. The record must still be removed, or it would stay in the list of an
    // empty squad.
    s.squad->Increase({IncreaceType::IncrementCopterCount, 2});
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(s.CopterCount(), 0);
    EXPECT_FALSE(Holds(s.squad->_positiveIncrease, IncreaceType::IncrementCopterCount));
}

TEST_F(GateEffects, RankUpReplacesEveryCopterByNewOnesOfTheNextRank) {
    int deaths = 0;
    s.squad->OnCopterDie.Add([&] { ++deaths; });
    std::vector<Ref<Copter>> old{s.JoinAt(0, 0.2f), s.JoinAt(0, 0.3f), s.JoinAt(1, -0.3f)};
    s.squad->Increase({IncreaceType::ShootSpeed, 2});
    s.squad->Increase({IncreaceType::DoubleShot, 0});
    s.squad->Increase({IncreaceType::SpreadShot, 0});
    s.w.StepSeconds(0.3f);
    s.squad->Increase({IncreaceType::IncrementCopterRank, 0});
    // The list is already empty when Increase returns; the replacements join over the following
    // steps.
    EXPECT_TRUE(s.squad->targets.empty());
    EXPECT_FALSE(Holds(s.squad->_positiveIncrease, IncreaceType::IncrementCopterRank));
    ASSERT_TRUE(StepUntilMembers(3));
    s.w.StepSeconds(0.3f);
    // Each copter rises by one: 0, 0, 1 becomes 1, 1, 2.
    EXPECT_EQ(SortedRanks(), (std::vector<int>{1, 1, 2}));
    for (auto& r : old) EXPECT_FALSE(r) << "the old copters are gone";
    EXPECT_EQ(deaths, 0) << "a rank-up is not a death";
    // The three replacements have to spread over separate slots one unit apart, centred on the
    // squad. Sorting makes the order of joining irrelevant.
    std::vector<float> slots;
    for (Copter* c : s.Members()) {
        EXPECT_NEAR(c->attackSpeedMult, 0.02f, 1e-6f);
        EXPECT_EQ(c->_doubleShootMultiplier, 1);
        EXPECT_TRUE(c->spreadShoot);
        slots.push_back(c->transform()->localPosition().x);
    }
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<float>{-1, 0, 1}));
}

TEST_F(GateEffects, RankUpMakesEachNewCopterOneUnitBehindTheOldOne) {
    s.player->transform()->SetPosition({2, 0, 4});
    std::vector<Copter*> old{s.JoinAt(0, 0.2f), s.JoinAt(1, 0.3f)};
    s.w.StepSeconds(0.3f);
    // Worked out before the gate, since the old copters are destroyed by it and their pointers
    // must not be used afterwards.
    std::vector<Vec3> behind;
    for (Copter* c : old) {
        ASSERT_NEAR(c->transform()->forward().z, 1.0f, 1e-4f) << "the squad faces along world +z";
        behind.push_back(c->transform()->position() - c->transform()->forward());
    }
    // With the volume off the new copters stay where they were made.
    s.squad->GetComponent<BoxCollider>()->SetEnabled(false);
    s.squad->Increase({IncreaceType::IncrementCopterRank, 0});
    s.w.Step();
    std::vector<Copter*> made = s.w.scene().FindObjectsOfType<Copter>();
    ASSERT_EQ(made.size(), 2u);
    // Sorted by rank, entry 0 is the replacement of the rank 0 copter and entry 1 that of the rank
    // 1 copter, which is the order of `behind`.
    std::sort(made.begin(), made.end(), [](Copter* a, Copter* b) { return a->Rank() < b->Rank(); });
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(made[i]->Rank(), static_cast<int>(i) + 1);
        EXPECT_LT(Vectors::Distance(made[i]->transform()->position(), behind[i]), 1e-4f) << "copter " << i;
    }
}

TEST_F(GateEffects, RankUpLeavesACopterOfTheHighestRankAsItIs) {
    Ref<Copter> top = s.JoinAt(2, 0.2f);
    s.JoinAt(0, 0.3f);
    s.w.StepSeconds(0.3f);
    s.squad->Increase({IncreaceType::IncrementCopterRank, 0});
    ASSERT_TRUE(StepUntilMembers(2));
    s.w.StepSeconds(0.5f);
    ASSERT_TRUE(top);
    EXPECT_EQ(SortedRanks(), (std::vector<int>{1, 2}));
    // Surviving is not enough: the copter that was kept must also still be firing after the others
    // were replaced.
    EXPECT_FALSE(top->_stopShooting);
    // The two do not share a slot.
    std::vector<Copter*> m = s.Members();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0]->transform()->localPosition().x, m[1]->transform()->localPosition().x);
}

// The old copters go without a death: when no replacement meets the squad
// (one stood wide of it), the empty squad still loses the run.
TEST_F(GateEffects, RankUpThatLeavesTheSquadEmptyLosesTheRun) {
    s.MakeWallet();
    Ref<Copter> c = s.JoinAt(0, 0.0f);
    s.w.StepSeconds(0.3f);
    ASSERT_TRUE(c);
    // The replacement appears one unit behind the old copter, so moving that one 12 units sideways
    // puts the new one outside the volume as well.
    c->transform()->SetLocalPosition({12.0f, 1.0f, 0.0f});
    s.squad->Increase({IncreaceType::IncrementCopterRank, 0});
    s.w.StepSeconds(1.3f);
    ASSERT_TRUE(s.Members().empty()) << "the replacement stood outside the squad";
    EXPECT_TRUE(s.losePanel->activeSelf());
}

// A replacement that joins keeps the run going.
TEST_F(GateEffects, RankUpWhoseReplacementJoinsLosesNothing) {
    s.MakeWallet();
    s.JoinAt(0, 0.0f);
    s.w.StepSeconds(0.3f);
    s.squad->Increase({IncreaceType::IncrementCopterRank, 0});
    s.w.StepSeconds(1.3f);
    EXPECT_EQ(s.Members().size(), 1u);
    EXPECT_FALSE(s.losePanel->activeSelf());
}

// Uses its own world because the fixture's SetUp makes a squad that is already switched on.
TEST(GateEffectsBeforeTheRun, NothingIsCollectedUntilTheRunSwitchesTheSquadOn) {
    SquadWorld off;
    off.MakeTable(1, false);
    off.MakeSquad(false);
    off.w.Step();
    off.squad->Increase({IncreaceType::DoubleShot, 0});
    off.squad->Decreasing({IncreaceType::ShootSpeed, 3});
    EXPECT_TRUE(off.squad->_positiveIncrease.empty());
    EXPECT_TRUE(off.squad->_negativeIncrease.empty());
}

}  // namespace
