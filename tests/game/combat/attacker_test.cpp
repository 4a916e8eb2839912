/*
 * Checks how an attacker takes damage: its health falls, its label follows, a hook runs, and a
 * killing hit makes it die. A probe class replaces both reactions with counters, so the tests can
 * tell how often and with what damage they were called. The fixture builds one target at a time,
 * with a label as its child.
 */
#include <gtest/gtest.h>

#include "tests/game/squad/squad_world.h"

using namespace engine;

namespace {

// Counts the reactions a kind of attacker gets.
class ProbeAttacker : public Attacker {
public:
    int hooks = 0;
    int deaths = 0;
    int lastDamage = 0;
    void OnTakeDamage(int32_t dam) override {
        ++hooks;
        lastDamage = dam;
    }
    void Die() override { ++deaths; }
};

struct Attackers : ::testing::Test {
    TestWorld w;
    ProbeAttacker* probe = nullptr;
    StackVisualUI* label = nullptr;

    ProbeAttacker* Make(int health) {
        GameObject* go = w.Create("Target");
        probe = go->AddComponent<ProbeAttacker>();
        // Set before the step, so that the set-up finds this health and puts it on the label.
        probe->Health = health;
        GameObject* l = w.Create("Health", go->transform());
        l->AddComponent<WorldText>();
        label = l->AddComponent<StackVisualUI>();
        label->needLook = true;
        w.Step();
        return probe;
    }
    // Works for a hidden label as well, which the killing hits need.
    std::string Shown() { return label->GetComponent<WorldText>()->text; }
};

TEST_F(Attackers, SetUpShowsTheStartingHealth) {
    Make(25);
    EXPECT_EQ(Shown(), "25");
    EXPECT_EQ(probe->stackVisual.Get(), label);
}

TEST_F(Attackers, Hits) {
    struct Case {
        int health;
        bool setToZeroFirst;
        int hit;
        int healthAfter;
        const char* shown;
        bool labelOn;
        int deaths;
    };
    // Health is not cut off at zero, and the label shows the negative number although it is
    // hidden. In the third row health is put to 0 by hand, which does not count as death: the next
    // hit still lands and kills.
    const Case cases[] = {
        {5, false, 5, 0, "0", false, 1},
        {5, false, 3, 2, "2", true, 0},
        {5, true, 1, -1, "-1", false, 1},
        {5, false, 9, -4, "-4", false, 1},
    };
    for (const Case& c : cases) {
        // Makes a fresh target, so the counters start at 0; probe and label now point to the new
        // one.
        Make(c.health);
        if (c.setToZeroFirst) probe->Health = 0;
        probe->TakeDamage(c.hit);
        EXPECT_EQ(probe->Health, c.healthAfter);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(label->gameObject()->activeSelf(), c.labelOn);
        EXPECT_EQ(probe->hooks, 1) << "the hook runs on every hit, the killing one too";
        EXPECT_EQ(probe->lastDamage, c.hit);
        EXPECT_EQ(probe->deaths, c.deaths);
        EXPECT_EQ(probe->Alive(), c.deaths == 0);
    }
}

TEST_F(Attackers, ADeadAttackerIgnoresFurtherHits) {
    Make(5);
    probe->TakeDamage(5);
    // Health stays at 0 instead of falling to -5, because the first hit already marked the
    // attacker as dead.
    probe->TakeDamage(5);
    EXPECT_EQ(probe->Health, 0);
    EXPECT_EQ(probe->hooks, 1);
    EXPECT_EQ(probe->deaths, 1);
}

}  // namespace
