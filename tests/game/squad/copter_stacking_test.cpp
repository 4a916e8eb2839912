/*
 * Checks how a squad lines its copters up in slots one unit apart, and what a copter's death does
 * to that row. The tests drop copters into the squad's volume, let the slides end, and then read
 * local positions, the left and right lists and the squad's scale. Order matters throughout: the
 * first copter to join takes the centre, and later ones go outward on their own side. The later
 * tests follow a death through the repacking to the delayed check that can lose the run.
 */
#include <gtest/gtest.h>

#include "engine/spline/spline_follower.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

struct Formation : ::testing::Test {
    SquadWorld s;
    void SetUp() override {
        // The table has to exist before MakeSquad, which copies the template pointers into the
        // squad's _copters; in the other order the squad would have no templates.
        s.MakeTable(3, false);
        s.MakeSquad();
        s.w.Step();
    }
    // Copters without merge sensors: these tests look at slots only.
    Copter* Join(float localX) { return s.JoinAt(0, localX); }
    // Slots are one unit apart under the mover, so the local x is the slot number itself. The
    // mover is turned by 180 degrees, so a positive slot lies toward world -x.
    static float SlotOf(Copter* c) { return c->transform()->localPosition().x; }
    // JoinAt returns as soon as the copter hangs under the mover, while it is still sliding. A
    // test below expects arrival within 0.2 s, so 0.3 s leaves some slack.
    void Settle() { s.w.StepSeconds(0.3f); }
    // Drops references whose copter is gone and keeps the order, so lists can be compared by
    // identity and position.
    static std::vector<Copter*> Live(const std::vector<Ref<Copter>>& list) {
        std::vector<Copter*> out;
        for (auto& r : list)
            if (r) out.push_back(r.Get());
        return out;
    }
};

TEST_F(Formation, TheRowIsBuiltOutwardFromTheCentreOnTheSideEachCopterCameFrom) {
    Copter* a = Join(0.2f);
    // The centre copter belongs to neither list. That makes the next slot on a side the size of
    // its list plus one: c finds b already in leftCopters and gets 1 + 1 = 2.
    EXPECT_TRUE(s.squad->leftCopters.empty());
    EXPECT_TRUE(s.squad->rightCopters.empty());
    Copter* b = Join(0.3f);
    Copter* c = Join(0.3f);
    Copter* d = Join(-0.4f);
    // Exactly at the squad's x counts as the negative side.
    Copter* e = Join(0.0f);
    Settle();
    EXPECT_FLOAT_EQ(SlotOf(a), 0);
    EXPECT_FLOAT_EQ(SlotOf(b), 1);
    EXPECT_FLOAT_EQ(SlotOf(c), 2);
    EXPECT_FLOAT_EQ(SlotOf(d), -1);
    EXPECT_FLOAT_EQ(SlotOf(e), -2);
    EXPECT_EQ(Live(s.squad->leftCopters), (std::vector<Copter*>{b, c}));
    EXPECT_EQ(Live(s.squad->rightCopters), (std::vector<Copter*>{d, e}));
    for (Copter* x : {a, b, c, d, e}) {
        EXPECT_FLOAT_EQ(x->transform()->localPosition().y, 1.0f);
        EXPECT_FLOAT_EQ(x->transform()->localPosition().z, 0.0f);
        // The local half turn cancels the mover's own, which leaves the copter facing world +z.
        EXPECT_NEAR(x->transform()->localEulerAngles().y, 180.0f, 0.01f);
        EXPECT_EQ(x->_copterStacking.Get(), s.squad);
    }
    EXPECT_EQ(s.squad->GetAllCopters().size(), 5u);
    EXPECT_EQ(s.squad->transform()->localScale(), Vec3(5, 2, 2));
}

TEST_F(Formation, AJoinedCopterStartsShootingWhenItArrivesInItsSlot) {
    Copter* a = Join(0.2f);
    // The list must already have entries while the first one is still null. The empty() test
    // stands first so that an empty list is never indexed.
    EXPECT_FALSE(a->bullets.empty() || a->bullets[0]) << "no pool before it is in its slot";
    s.w.StepSeconds(0.2f);
    ASSERT_TRUE(a->bullets[0]);
    EXPECT_FALSE(a->_stopShooting);
}

TEST_F(Formation, ADeathRepacksTheRowTowardTheCentre) {
    Copter* a = Join(0.2f);
    Copter* b = Join(0.3f);
    Copter* c = Join(-0.3f);
    Settle();
    // The delay applies to the removal of the object, so a can still be read below. Leaving the
    // mover, the new count and the new width are all expected before another frame runs.
    a->DestroyCopter(0.15f);
    // It leaves the mover at once, so the squad's width is the new count at once.
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(s.squad->targets.size(), 2u);
    EXPECT_EQ(s.squad->transform()->localScale(), Vec3(2.5f, 2, 2)) << "count + 0.5 once the repacking has run";
    Settle();
    EXPECT_FLOAT_EQ(SlotOf(b), 0);
    EXPECT_FLOAT_EQ(SlotOf(c), -1);
    // b came from the left list, but as the new centre it is in neither list.
    EXPECT_TRUE(s.squad->leftCopters.empty());
    EXPECT_EQ(Live(s.squad->rightCopters), (std::vector<Copter*>{c}));
}

TEST_F(Formation, ADeathWhileACopterIsStillSlidingInLeavesNoHole) {
    Copter* a = Join(0.2f);
    Copter* b = Join(0.3f);
    Copter* c = Join(0.3f);
    Settle();
    // d is on its way to slot +3 when a dies; the repacking sends it to +2 instead.
    Copter* d = Join(0.4f);
    // One frame puts d's slide under way, so that two movements compete for the same copter: the
    // join's toward 3 and the repacking's toward 2.
    s.w.Step();
    a->DestroyCopter(0.15f);
    Settle();
    EXPECT_FLOAT_EQ(SlotOf(b), 0);
    EXPECT_FLOAT_EQ(SlotOf(c), 1);
    EXPECT_FLOAT_EQ(SlotOf(d), 2) << "the later repacking wins over the join's slide";
    EXPECT_FLOAT_EQ(d->transform()->localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(d->transform()->localPosition().z, 0.0f);
    ASSERT_FALSE(d->bullets.empty());
    EXPECT_TRUE(d->bullets[0]) << "it still starts shooting once it has slid in";
}

TEST_F(Formation, RepackingPutsACopterAtZeroOnThePositiveSide) {
    Copter* a = Join(0.2f);
    Copter* b = Join(0.3f);
    Copter* c = Join(-0.3f);
    Settle();
    // c stands at x 0 when a repacking comes; b, first in child order, takes the centre.
    c->transform()->SetLocalPosition({0, 1, 0});
    // Here a is only detached, not destroyed, so the test starts the repacking itself. Of the
    // remaining children b comes first and takes 0; c at x 0 then goes to +1, whereas a join at x
    // 0 goes to the negative side.
    a->transform()->SetParent(nullptr, true);
    s.squad->StartRoutine(s.squad->ReshufflePos());
    Settle();
    EXPECT_FLOAT_EQ(SlotOf(b), 0);
    EXPECT_FLOAT_EQ(SlotOf(c), 1);
    EXPECT_EQ(Live(s.squad->leftCopters), (std::vector<Copter*>{c}));
}

// A join sets the width to the count, a death to the count plus a half: three copters give 3, and
// one death gives 2 + 0.5 = 2.5.
TEST_F(Formation, WidthFollowsTheCountAtJoinsAndDeaths) {
    Copter* a = Join(0.2f);
    EXPECT_EQ(s.squad->transform()->localScale(), Vec3(1, 2, 2));
    Join(0.3f);
    Join(-0.3f);
    EXPECT_EQ(s.squad->transform()->localScale(), Vec3(3, 2, 2));
    Settle();
    a->DestroyCopter(0.15f);
    // Straight after the death, before any frame has run, the row is already one shorter.
    EXPECT_EQ(s.squad->transform()->localScale().x, 2.5f);
}

TEST_F(Formation, AJoinDuringARepackingTakesTheNextSlotOfTheListsAsTheyStand) {
    Copter* a = Join(0.2f);
    Join(0.3f);
    Join(0.3f);
    Settle();
    a->DestroyCopter(0);
    // The repacking emptied the lists and refilled them with one copter each side or fewer.
    size_t left = s.squad->leftCopters.size();
    // The expected slot comes from the list size read just before the join: with one copter on the
    // left it is 1 + 1 = 2.
    Copter* late = Join(0.4f);
    EXPECT_EQ(s.squad->leftCopters.size(), left + 1);
    Settle();
    EXPECT_FLOAT_EQ(SlotOf(late), static_cast<float>(left + 1));
}

TEST_F(Formation, LosingTheLastCopterStopsTheTrackAndLosesTheRunASecondLater) {
    // The squad rides under the track follower, as the level lays it out.
    auto* follower = s.player->AddComponent<SplineFollower>();
    follower->followSpeed = 5.0f;
    // losePanel is null until MakeWallet has run, and the assertions below read it.
    s.MakeWallet();
    Copter* a = Join(0.2f);
    Copter* b = Join(0.3f);
    Settle();
    a->DestroyCopter(0.15f);
    b->DestroyCopter(0.15f);
    Log::ClearCapture();
    // The check falls one second after the deaths: 0.95 s is just short of it, and 0.95 + 0.07 =
    // 1.02 s is just past it. Another 0.1 s brings the total to 1.12 s, past the lose screen's own
    // wait.
    s.w.StepSeconds(0.95f);
    EXPECT_EQ(follower->followSpeed, 5.0f);
    s.w.StepSeconds(0.07f);
    EXPECT_EQ(follower->followSpeed, 0.0f);
    EXPECT_FALSE(s.losePanel->activeSelf()) << "the lose screen waits another 0.1 s";
    // One check per death: both find the squad empty.
    EXPECT_EQ(Log::Count("COPTERS0"), 2);
    s.w.StepSeconds(0.1f);
    EXPECT_TRUE(s.losePanel->activeSelf());
}

TEST_F(Formation, ASquadWithCoptersLeftLosesNothing) {
    auto* follower = s.player->AddComponent<SplineFollower>();
    follower->followSpeed = 5.0f;
    s.MakeWallet();
    Copter* a = Join(0.2f);
    Join(0.3f);
    Settle();
    a->DestroyCopter(0.15f);
    // Longer than the one-second check and the 0.1 s wait together, so a wrongly lost run would
    // show by now.
    s.w.StepSeconds(1.5f);
    EXPECT_EQ(follower->followSpeed, 5.0f);
    EXPECT_FALSE(s.losePanel->activeSelf());
}

TEST_F(Formation, TheLossCheckCountsTheSquadASecondAfterEachDeath) {
    Copter* a = Join(0.2f);
    Join(0.3f);
    Join(-0.3f);
    Settle();
    Log::ClearCapture();
    a->DestroyCopter(0.15f);
    s.w.StepSeconds(1.05f);
    // The logged number is the count after the death: 3 - 1 = 2.
    EXPECT_TRUE(Log::Contains("COPTERS2"));
}

TEST_F(Formation, ACopterDestroyedBeforeItJoinedRaisesNothing) {
    int deaths = 0;
    s.squad->OnCopterDie.Add([&] { ++deaths; });
    Join(0.2f);
    Copter* stray = s.Spawn(0, {20, 0, 20});
    s.w.Step();
    ASSERT_FALSE(stray->_copterStacking);
    // A reference turns false when its object goes, so the removal can be seen without touching
    // stray, which is no longer valid by then.
    Ref<GameObject> go = stray->gameObject();
    stray->DestroyCopter(0.15f);
    EXPECT_EQ(deaths, 0);
    s.w.StepSeconds(0.2f);
    EXPECT_FALSE(go);
    EXPECT_EQ(s.squad->targets.size(), 1u);
}

TEST_F(Formation, CentroidIsTheMiddleOfTheExtentNotTheMean) {
    std::vector<Ref<Copter>> list;
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(4, 2, -2)}) {
        Copter* c = s.Spawn(0, p);
        list.emplace_back(c);
    }
    // Each axis takes the middle between its smallest and largest value: x (0 + 4) / 2 = 2, y (0 +
    // 2) / 2 = 1, z (-2 + 0) / 2 = -1. The mean would give 5/3 for x.
    EXPECT_EQ(CopterStacking::FindCentroid(list), Vec3(2, 1, -1));
}

}  // namespace
