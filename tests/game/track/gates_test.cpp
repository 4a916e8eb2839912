/*
 * Checks gates from the draw of their effect to its arrival in the squad. A gate made by MakeGate
 * has its effect, amount, labels and icon settled by the first step of the world, so a test
 * changes the inputs of the draw before that step and forces a particular effect after it.
 * Collection is played either by moving a detector body through the gate's trigger volume or by
 * calling VisualizeBonus directly. The tests share the engine's global Random, which some of them
 * reseed to follow the draws one by one, while others count outcomes over many gates and allow for
 * chance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/random.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/material.h"
#include "game/flow/collision_listener.h"
#include "game/squad/detector.h"
#include "game/track/gate_pair.h"
#include "game/track/gates_base.h"
#include "game/track/track_types.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using Collectible::GatesBase;
using Collectible::GatesType;
using Collectible::IncreaceType;
using squadtest::SquadWorld;

namespace {

// The order matters: the looks table below expects index 0 for DoubleShot, 1 for the copter count,
// 2 for the rank and 3 for SpreadShot. ShootSpeed has no icon.
const std::vector<std::string> kIcons{"DoubleShotIcon", "CopterCountIcon", "CopterRankIcon", "SpreadShotIcon"};

struct Gates : ::testing::Test {
    SquadWorld s;
    GameObject* cam = nullptr;

    // The material is defined before a gate exists because MakeGate refers to it by name alone.
    void SetUp() override {
        RegisterTrackTypes();
        MaterialDesc bad;
        bad.name = "GateWarning";
        bad.color = Color(1, 0, 0, 1);
        MaterialLibrary::Define(bad);
        cam = s.w.Create("Main Camera");
        cam->AddComponent<Camera>();
        // The tilt gives the popup test something to detect: a popup left unturned would score
        // cos(15 degrees), about 0.966, against the camera's rotation, well under the limit of 1 -
        // 1e-5.
        cam->transform()->SetPositionAndRotation({0, 8, -12}, Rotations::Euler(30, 0, 0));
    }

    // `at` is local, so with a parent it is an offset from it and without one a world position.
    // The gate object has no collider of its own: the trigger sits on the child "Volume", and its
    // listener is handed to the gate. No step is taken here, which lets the caller still change
    // fields that the draw reads.
    GatesBase* MakeGate(GatesType type, Vec3 at = {0, 0, 10}, Transform* parent = nullptr) {
        GameObject* go = s.w.Create("Gate", parent);
        go->transform()->SetLocalPosition(at);
        auto* g = go->AddComponent<GatesBase>();
        g->_gatesType = type;
        g->badMaterial = "GateWarning";
        g->sprites = kIcons;
        GameObject* volume = s.w.Create("Volume", go->transform());
        volume->SetLayer(squadtest::kGate);
        auto* box = volume->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 4, 1};
        g->_listener = volume->AddComponent<CollisionListener>();
        GameObject* icon = s.w.Create("Icon", go->transform());
        // Icon and bonus label both start at height 1, so a later height of 2 shows that the gate
        // moved them.
        icon->transform()->SetLocalPosition({0, 1, 0});
        g->showImage = icon->AddComponent<SpriteRenderer>();
        GameObject* bonus = s.w.Create("Bonus", go->transform());
        bonus->transform()->SetLocalPosition({0, 1, 0});
        g->_bonusText = bonus->AddComponent<WorldText>();
        GameObject* desc = s.w.Create("Description", go->transform());
        desc->transform()->SetLocalPosition({0, 3, 0});
        g->_descriptionText = desc->AddComponent<WorldText>();
        GameObject* model = s.w.Create("Model", go->transform());
        auto* mr = model->AddComponent<MeshRenderer>();
        g->modelToChange.emplace_back(mr);
        return g;
    }

    // The player's detector, a box on a kinematic body that the test moves through gates.
    GameObject* MakeDetector(CopterStacking* squad) {
        GameObject* go = s.w.Create("Detector");
        go->SetLayer(squadtest::kDetector);
        go->transform()->SetPosition({0, 0, 0});
        go->AddComponent<Detector>()->copterStacking = squad;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        go->AddComponent<BoxCollider>();
        return go;
    }
    // Jumps into the gate at z and then 10 units on, with three steps at each place, so that the
    // entry and the exit are both noticed and a further call counts as a new entry. For a gate at
    // 20 the body stops at 20 and 30, and 30 is also clear of the gate at 40.
    void PassThrough(GameObject* go, float z) {
        go->transform()->SetPosition({0, 0, z});
        s.w.Step(3);
        go->transform()->SetPosition({0, 0, z + 10});
        s.w.Step(3);
    }
    // The popup is a copy of the description label placed under the gate, so it is found by its
    // clone name among the direct children. Null means that the gate has shown no popup; after
    // several collections the first match is returned.
    static GameObject* Popup(GatesBase* g) {
        for (Transform* t : g->transform()->children())
            if (t->gameObject()->name() == "Description(Clone)") return t->gameObject();
        return nullptr;
    }
};

TEST_F(Gates, GoodGatesDrawEveryEffectEquallyOftenBadGatesOnlySlowTheFire) {
    // With one chance in five, 2000 gates give 400 of each type and a standard deviation of
    // sqrt(2000 x 0.2 x 0.8) = 17.9. Four of those make the tolerance of 72 below, so changing
    // kGood means working it out again.
    constexpr int kGood = 2000, kBad = 400;
    std::vector<GatesBase*> good, bad;
    for (int i = 0; i < kGood; ++i)
        good.push_back(MakeGate(GatesType::Good, {0, 0, 1000.0f + static_cast<float>(i) * 10}));
    for (int i = 0; i < kBad; ++i)
        bad.push_back(MakeGate(GatesType::Bad, {50, 0, 1000.0f + static_cast<float>(i) * 10}));
    s.w.Step();
    std::map<IncreaceType, int> types;
    std::map<IncreaceType, std::set<int>> amounts;
    for (GatesBase* g : good) {
        ++types[g->_increaceType];
        amounts[g->_increaceType].insert(g->multiply);
    }
    // Each type a fifth of the time, within four standard deviations.
    for (int t = 0; t < 5; ++t) EXPECT_NEAR(types[static_cast<IncreaceType>(t)], kGood / 5.0, 72) << "type " << t;
    EXPECT_EQ(amounts[IncreaceType::ShootSpeed], (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(amounts[IncreaceType::IncrementCopterCount], (std::set<int>{1, 2}));
    // These effects carry no amount, so multiply has to stay 0.
    for (IncreaceType t : {IncreaceType::DoubleShot, IncreaceType::IncrementCopterRank, IncreaceType::SpreadShot})
        EXPECT_EQ(amounts[t], (std::set<int>{0}));
    // Bad gates draw the same 1 to 5 as good ShootSpeed gates. The amount stays positive, and the
    // loss is told by the label's minus sign: 3 reads "- 3".
    std::set<int> badAmounts;
    for (GatesBase* g : bad) {
        EXPECT_EQ(g->_increaceType, IncreaceType::ShootSpeed);
        badAmounts.insert(g->multiply);
        EXPECT_EQ(g->_descriptionText->text, "Fire Rate");
        EXPECT_EQ(g->_bonusText->text, "- " + std::to_string(g->multiply));
        EXPECT_EQ(g->modelToChange[0]->sharedMaterial(0)->Name(), "GateWarning");
    }
    EXPECT_EQ(badAmounts, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(Gates, TheTemplateSetsTheAmountsAGateDraws) {
    std::vector<GatesBase*> gates;
    for (int i = 0; i < 400; ++i) {
        GatesBase* g = MakeGate(GatesType::Good, {0, 0, 1000.0f + static_cast<float>(i) * 10});
        // Both ends are included: 7 and 8 have to turn up, and equal ends of 3 leave a single
        // outcome. The fields are set before the step because the draw reads them.
        g->_fireRateMin = 7;
        g->_fireRateMax = 8;
        g->_copterCountMin = 3;
        g->_copterCountMax = 3;
        gates.push_back(g);
    }
    s.w.Step();
    std::map<IncreaceType, std::set<int>> amounts;
    for (GatesBase* g : gates) amounts[g->_increaceType].insert(g->multiply);
    EXPECT_EQ(amounts[IncreaceType::ShootSpeed], (std::set<int>{7, 8}));
    EXPECT_EQ(amounts[IncreaceType::IncrementCopterCount], (std::set<int>{3}));
}

// A gate that keeps its template's effect still takes the type draw, so the
// draws after it fall as they would behind a drawing gate.
TEST_F(Gates, AGateCanKeepTheEffectItsTemplateSets) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // A rehearsal of the draws: type, amount, then whatever the level would draw next. Range
        // leaves out its upper end, so Range(1, 3) gives 1 or 2, the same amounts a copter count
        // gate shows above.
        Random::InitState(seed);
        Random::Range(0, 5);
        const int amount = Random::Range(1, 3);
        const float next = Random::value();
        // Winds the generator back to the same start, so the gate now takes the draws just
        // rehearsed. One draw too few or too many would shift the value compared with `next`.
        Random::InitState(seed);
        GatesBase* g = MakeGate(GatesType::Good, {0, 0, 100.0f + 10.0f * static_cast<float>(seed)});
        g->_keepIncreaceType = true;
        g->_increaceType = IncreaceType::IncrementCopterCount;
        // Gates from earlier seeds are still in the world, so the match also shows that a gate
        // does not draw again in later steps.
        s.w.Step();
        EXPECT_EQ(g->_increaceType, IncreaceType::IncrementCopterCount) << "seed " << seed;
        EXPECT_EQ(g->multiply, amount) << "seed " << seed;
        EXPECT_EQ(g->_descriptionText->text, "Copter Count") << "seed " << seed;
        EXPECT_EQ(Random::value(), next) << "seed " << seed;
    }
    // A bad gate slows the fire whatever its template keeps.
    GatesBase* bad = MakeGate(GatesType::Bad, {0, 0, 400});
    bad->_keepIncreaceType = true;
    bad->_increaceType = IncreaceType::IncrementCopterCount;
    s.w.Step();
    EXPECT_EQ(bad->_increaceType, IncreaceType::ShootSpeed);
}

// A bad gate draws its type like a good one and then drops it: everything drawn
// after it (its amount, the rest of the level) stays where the level expects it.
TEST_F(Gates, ABadGateStillTakesItsTypeDraw) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        Random::InitState(seed);
        // Stands for the type draw, whose result a bad gate throws away. Without it the amount
        // would come from the first number of the sequence instead of the second.
        Random::Range(0, 5);
        // The upper end is left out, so the amount is 1 to 5.
        const int amount = Random::Range(1, 6);
        const float next = Random::value();
        Random::InitState(seed);
        GatesBase* g = MakeGate(GatesType::Bad, {0, 0, 100.0f + 10.0f * static_cast<float>(seed)});
        s.w.Step();
        EXPECT_EQ(g->multiply, amount) << "seed " << seed;
        EXPECT_EQ(Random::value(), next) << "seed " << seed;
    }
}

TEST_F(Gates, EachEffectShowsItsLabelsAndIcon) {
    // What a gate should look like for one effect. Whichever of the bonus label and the icon shows
    // alone is raised to height 2; for the copter count and the rank both show, and each keeps its
    // place.
    struct Look {
        const char* description;
        bool bonusOn;
        bool raisedBonus;  // bonus label moved to (0, 2, 0)
        bool iconOn;
        bool raisedIcon;  // icon moved to (0, 2, 0)
        std::string sprite;
    };
    const std::map<IncreaceType, Look> looks{
        {IncreaceType::ShootSpeed, {"Fire Rate", true, true, false, false, ""}},
        {IncreaceType::DoubleShot, {"Double Shot", false, false, true, true, kIcons[0]}},
        {IncreaceType::IncrementCopterCount, {"Copter Count", true, false, true, false, kIcons[1]}},
        {IncreaceType::IncrementCopterRank, {"Copter Rank", true, false, true, false, kIcons[2]}},
        {IncreaceType::SpreadShot, {"Spread Shot", false, false, true, true, kIcons[3]}},
    };
    // The effects are left to chance here. Sixty gates miss a given type with a chance of 0.8 to
    // the power 60, about 1.5 in a million, and the count of 5 at the end makes sure that no row
    // of the table went unused.
    std::vector<GatesBase*> gates;
    gates.reserve(60);
    for (int i = 0; i < 60; ++i)
        gates.push_back(MakeGate(GatesType::Good, {0, 0, 1000.0f + static_cast<float>(i) * 10}));
    s.w.Step();
    std::set<IncreaceType> seen;
    for (GatesBase* g : gates) {
        const Look& l = looks.at(g->_increaceType);
        seen.insert(g->_increaceType);
        EXPECT_EQ(g->_descriptionText->text, l.description);
        EXPECT_EQ(g->_bonusText->gameObject()->activeSelf(), l.bonusOn) << l.description;
        EXPECT_EQ(g->_bonusText->transform()->localPosition(), l.raisedBonus ? Vec3(0, 2, 0) : Vec3(0, 1, 0));
        EXPECT_EQ(g->showImage->gameObject()->activeSelf(), l.iconOn) << l.description;
        EXPECT_EQ(g->showImage->transform()->localPosition(), l.raisedIcon ? Vec3(0, 2, 0) : Vec3(0, 1, 0));
        EXPECT_EQ(g->showImage->sprite, l.sprite) << l.description;
        switch (g->_increaceType) {
            case IncreaceType::ShootSpeed:
            case IncreaceType::IncrementCopterCount:
                EXPECT_EQ(g->_bonusText->text, "+ " + std::to_string(g->multiply));
                break;
            case IncreaceType::IncrementCopterRank: EXPECT_EQ(g->_bonusText->text, "x2"); break;
            // DoubleShot and SpreadShot keep the bonus label switched off, so its text does not
            // matter.
            default: break;
        }
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(Gates, ThePopupReadsTheEffectAndRisesAndFades) {
    struct Case {
        GatesType type;
        IncreaceType effect;
        int multiply;
        const char* text;
        Color color;
    };
    const Color cyan(0, 1, 1, 1), red(1, 0, 0, 1);
    // The wording differs from the gate's own labels: "Copter Count" becomes "+ 2 Copters", and
    // the bad gate leaves its amount out, so 3 still reads "- POWER".
    const Case cases[] = {
        {GatesType::Good, IncreaceType::ShootSpeed, 4, "+ 4 Fire Rate", cyan},
        {GatesType::Good, IncreaceType::IncrementCopterCount, 2, "+ 2 Copters", cyan},
        {GatesType::Good, IncreaceType::DoubleShot, 0, "Double Shot", cyan},
        {GatesType::Good, IncreaceType::IncrementCopterRank, 0, "Rank X2", cyan},
        {GatesType::Good, IncreaceType::SpreadShot, 0, "Spread Shot", cyan},
        {GatesType::Bad, IncreaceType::ShootSpeed, 3, "- POWER", red},
    };
    float x = 0;
    for (const Case& c : cases) {
        GatesBase* g = MakeGate(c.type, {x, 0, 500});
        x += 20;
        // The gate makes its own draw in this step. Forcing the effect earlier would let the draw
        // overwrite it.
        s.w.Step();
        g->_increaceType = c.effect;
        g->multiply = c.multiply;
        // Called directly, so no squad or detector is needed.
        g->VisualizeBonus();
        GameObject* popup = Popup(g);
        ASSERT_NE(popup, nullptr) << c.text;
        auto* text = popup->GetComponent<WorldText>();
        EXPECT_EQ(text->text, c.text);
        EXPECT_EQ(text->color, c.color) << c.text;
        EXPECT_EQ(popup->transform()->localPosition(), Vec3(0, 5, 0));
        // Turned as the camera is, five units over the gate.
        EXPECT_GT(std::abs(glm::dot(popup->transform()->rotation(), cam->transform()->rotation())), 1.0f - 1e-5f);
        EXPECT_FALSE(g->_bonusText->gameObject()->activeSelf());
        EXPECT_FALSE(g->_descriptionText->gameObject()->activeSelf());
        // The two waits sit on either side of the fade: at 0.45 s it has not begun, and by 1.05 s
        // it has to be finished, with the popup risen from 5 to 7.
        s.w.StepSeconds(0.45f);
        EXPECT_NEAR(text->color.a, 1.0f, 1e-4f) << "the fade waits 0.5 s";
        s.w.StepSeconds(0.6f);
        EXPECT_NEAR(popup->transform()->localPosition().y, 7.0f, 1e-3f);
        EXPECT_NEAR(text->color.a, 0.0f, 1e-4f);
        EXPECT_NEAR(g->showImage->color.a, 0.0f, 1e-4f);
        EXPECT_NEAR(g->modelToChange[0]->material(0)->color().a, 0.0f, 1e-4f);
        EXPECT_TRUE(Ref<GameObject>(popup)) << "the popup stays, invisible";
    }
}

TEST_F(Gates, EachPassOfTheDetectorHandsTheSquadOneEffect) {
    s.MakeTable(1, false);
    // Has to come before MakeDetector, which copies the squad pointer; until then that pointer is
    // null.
    s.MakeSquad();
    GameObject* detector = MakeDetector(s.squad);
    GatesBase* good = MakeGate(GatesType::Good, {0, 0, 20});
    GatesBase* bad = MakeGate(GatesType::Bad, {0, 0, 40});
    s.w.Step();
    // Forced after the step, once the gate has drawn. The bad gate keeps the amount it drew, which
    // is compared with the squad's entry further down.
    good->_increaceType = IncreaceType::DoubleShot;
    good->multiply = 0;
    PassThrough(detector, 20);
    // The detector stayed in the volume for three steps, yet one entry counts once.
    ASSERT_EQ(s.squad->_positiveIncrease.size(), 1u);
    EXPECT_EQ(s.squad->_positiveIncrease[0].IncreaceType, IncreaceType::DoubleShot);
    EXPECT_NE(Popup(good), nullptr);
    PassThrough(detector, 20);
    EXPECT_EQ(s.squad->_positiveIncrease.size(), 2u) << "the gate stays live after its first collection";
    PassThrough(detector, 40);
    ASSERT_EQ(s.squad->_negativeIncrease.size(), 1u);
    EXPECT_EQ(s.squad->_negativeIncrease[0].multiply, bad->multiply);
    EXPECT_EQ(s.squad->_positiveIncrease.size(), 2u);
}

TEST_F(Gates, OtherCollidersAreIgnored) {
    s.MakeTable(1, false);
    s.MakeSquad();
    GatesBase* g = MakeGate(GatesType::Good, {0, 0, 20});
    // Has the detector's kinematic body and box but neither its Detector component nor its layer,
    // so contact alone must not be enough to collect.
    GameObject* stray = s.w.Create("Stray");
    stray->AddComponent<Rigidbody>()->isKinematic = true;
    stray->AddComponent<BoxCollider>();
    s.w.Step();
    PassThrough(stray, 20);
    EXPECT_TRUE(s.squad->_positiveIncrease.empty());
    EXPECT_EQ(Popup(g), nullptr);
    // Collecting hides the description, so a label still switched on is a second sign that nothing
    // was collected.
    EXPECT_TRUE(g->_descriptionText->gameObject()->activeSelf());
}

// Positions are compared exactly, since trading places hands over the same values without
// arithmetic. An even chance over 400 pairs gives 200 swaps with a standard deviation of sqrt(400
// x 0.25) = 10, so the tolerance of 40 is four deviations.
TEST_F(Gates, APairEndsInPlaceOrSwappedAndAGroupOfOneNeverMoves) {
    constexpr int kPairs = 400;
    std::vector<std::pair<GatesBase*, GatesBase*>> pairs;
    std::vector<GatesBase*> singles;
    for (int i = 0; i < kPairs; ++i) {
        GameObject* p = s.w.Create("Pair");
        p->transform()->SetPosition({0, 0, 1000.0f + static_cast<float>(i) * 10});
        // The group has no gates yet at this point; they are parented to it before the first step,
        // and the result is read after that step.
        p->AddComponent<GatePair>();
        pairs.emplace_back(MakeGate(GatesType::Good, {-3, 0, 0}, p->transform()),
                           MakeGate(GatesType::Bad, {3, 0, 0}, p->transform()));
    }
    // With a single gate there is no place to trade, so it must still stand at -3 after the step.
    for (int i = 0; i < 20; ++i) {
        GameObject* p = s.w.Create("Single");
        p->transform()->SetPosition({100, 0, 1000.0f + static_cast<float>(i) * 10});
        p->AddComponent<GatePair>();
        singles.push_back(MakeGate(GatesType::Good, {-3, 0, 0}, p->transform()));
    }
    s.w.Step();
    int swapped = 0;
    for (auto [a, b] : pairs) {
        Vec3 pa = a->transform()->localPosition(), pb = b->transform()->localPosition();
        bool inPlace = pa == Vec3(-3, 0, 0) && pb == Vec3(3, 0, 0);
        bool traded = pa == Vec3(3, 0, 0) && pb == Vec3(-3, 0, 0);
        EXPECT_TRUE(inPlace || traded);
        swapped += traded ? 1 : 0;
    }
    EXPECT_NEAR(swapped, kPairs / 2.0, 40);
    for (GatesBase* g : singles) EXPECT_EQ(g->transform()->localPosition(), Vec3(-3, 0, 0));
}

TEST(GateShuffle, EveryOrderOfThreeComesUp) {
    TestWorld w;
    std::map<std::vector<float>, int> orders;
    for (int i = 0; i < 600; ++i) {
        // The x values name the elements, so the three read in order serve as the key: (3, 1, 2)
        // is one of the 3! = 6 possible orders.
        std::vector<Vec3> v{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
        GatePair::reshuffle(v);
        ++orders[{v[0].x, v[1].x, v[2].x}];
    }
    EXPECT_EQ(orders.size(), 6u);
    // 600 shuffles over 6 orders give 100 each with a standard deviation of sqrt(600 x 1/6 x 5/6),
    // about 9.1, so 40 is a little over four deviations. An order that came up too often would
    // fail here even with all six present.
    for (auto& [order, n] : orders) EXPECT_NEAR(n, 100, 40);
}

}  // namespace
