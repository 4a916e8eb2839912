// The ten layouts as the game's content has them: each is a road-covered track
// of a sane length, winding gently, with gates the squad meets every few
// seconds within its steering bounds; and a real run of layout 1 passes
// through its first gate, which hands its effect to the squad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/content/prefabs.h"
#include "engine/input/screen.h"
#include "engine/render/scene/track_road.h"
#include "engine/spline/spline.h"
#include "engine/store/settings_store.h"
#include "engine/ui/ui.h"
#include "game/squad/controller.h"
#include "game/squad/copter.h"
#include "game/squad/copter_stacking.h"
#include "game/track/gate_pair.h"
#include "game/track/gates_base.h"
#include "tests/game/flow/content_world.h"

using namespace engine;

namespace {

// One piece of a layout as the loader placed it.
struct Piece {
    GameObject* object = nullptr;
    std::string name;
    float distance = 0;
    float offset = 0;  // sideways from the curve
    int badGates = 0;
    int gates = 0;
};

std::vector<Piece> PiecesOf(GameObject& layout, const Spline& track) {
    std::vector<Piece> out;
    for (Transform* child : layout.transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->GetComponent<GatePair>() && !go->GetComponent<Collectible::GatesBase>()) continue;
        Piece p;
        p.object = go;
        p.name = go->Name();
        // The layout's template stands at the world's origin, so world is its own space.
        p.distance = track.Project(child->position());
        p.offset = glm::dot(child->position() - track.EvaluatePosition(p.distance), track.EvaluateRight(p.distance));
        for (auto* g : go->GetComponentsInChildren<Collectible::GatesBase>(true)) {
            ++p.gates;
            if (g->_gatesType == Collectible::GatesType::Bad) ++p.badGates;
        }
        out.push_back(p);
    }
    std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) { return a.distance < b.distance; });
    return out;
}

struct LayoutCase {
    int index;
    float minLength, maxLength;
    int minPieces, maxPieces;
    bool anyBad;  // whether a bad gate may stand on it
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "Level" << c.index; }

class LevelLayoutsTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LevelLayoutsTest, ATrackOfSaneLengthWithGatesEveryFewSecondsWithinReach) {
    const LayoutCase c = GetParam();
    copters_test::ContentWorld cw;
    ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
    GameObject* layout = Prefabs::Get("Level" + std::to_string(c.index));
    ASSERT_NE(layout, nullptr);
    const Spline* track = layout->GetComponent<Spline>();
    ASSERT_NE(track, nullptr);
    const float length = track->Length();
    EXPECT_GE(length, c.minLength);
    EXPECT_LE(length, c.maxLength);

    // The road is drawn along this very track.
    TrackRoad* road = layout->GetComponentInChildren<TrackRoad>(true);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->FindSpline(), track);
    EXPECT_GE(road->shape.width + 2 * road->shape.edgeWidth, 8.0f) << "wide enough for a gate pair";

    // Gentle: the heading turns at most 9 degrees over any 5 units.
    for (float d = 0; d + 5 <= length; d += 1) {
        const float cosTurn = glm::dot(track->EvaluateTangent(d), track->EvaluateTangent(d + 5));
        const float turn = std::acos(std::clamp(cosTurn, -1.0f, 1.0f));
        ASSERT_LE(turn * Mathf::Rad2Deg, 9.0f) << "sharp bend at " << d;
        ASSERT_NEAR(track->EvaluatePosition(d).y, 0.0f, 1e-3f) << "the track stays level";
    }

    // The squad's run speed and steering bounds as the game scene sets them.
    cw.w.engine().LoadScene(1);
    auto* controller = FindObjectOfType<Controllers::Controller>();
    ASSERT_NE(controller, nullptr);
    const float speed = controller->maxSpeed;
    const float reach = std::min(-controller->boundLeft, controller->boundRight);
    ASSERT_GT(speed, 0.0f);

    const std::vector<Piece> pieces = PiecesOf(*layout, *track);
    EXPECT_GE(static_cast<int>(pieces.size()), c.minPieces);
    EXPECT_LE(static_cast<int>(pieces.size()), c.maxPieces);
    int bad = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        bad += p.badGates;
        EXPECT_GE(p.gates, 1) << p.name;
        EXPECT_LE(std::abs(p.offset), reach + 1e-3f) << p.name << ": a gate the squad can steer into";
        if (i == 0) {
            EXPECT_GE(p.distance / speed, 4.0f) << "time to take the controls before the first gate";
        } else {
            const float gap = (p.distance - pieces[i - 1].distance) / speed;
            EXPECT_GE(gap, 2.5f) << p.name << " comes too soon after " << pieces[i - 1].name;
            EXPECT_LE(gap, 7.0f) << "a long empty stretch before " << p.name;
        }
    }
    if (!pieces.empty()) {
        EXPECT_GE((length - pieces.back().distance) / speed, 3.0f) << "room after the last gate";
    }
    if (c.anyBad) {
        EXPECT_GT(bad, 0) << "a choice to make";
    } else {
        EXPECT_EQ(bad, 0) << "only good gates";
    }
}

// Busier with the index, and its finish line further along the road; every road
// but the tutorial's is as long, since a tenth level's fight with the boss enemy
// runs on past the line to the road's end whichever layout it draws.
INSTANTIATE_TEST_SUITE_P(TheTen, LevelLayoutsTest,
                         ::testing::Values(
                             // index, length from, to, pieces from, to, a bad gate on it
                             LayoutCase{0, 150, 215, 3, 6, false},  //
                             LayoutCase{1, 315, 325, 6, 7, true},   //
                             LayoutCase{2, 315, 325, 7, 8, true},   //
                             LayoutCase{3, 315, 325, 7, 8, true},   //
                             LayoutCase{4, 315, 325, 8, 9, true},   //
                             LayoutCase{5, 315, 325, 8, 9, true},   //
                             LayoutCase{6, 315, 325, 8, 10, true},  //
                             LayoutCase{7, 315, 325, 9, 10, true},  //
                             LayoutCase{8, 315, 325, 9, 11, true},  //
                             LayoutCase{9, 315, 325, 10, 11, true}));

// The squad's worth: every copter counts 2 to the power of its rank + 1, which
// merging keeps as it is.
int SquadValue(CopterStacking& squad) {
    int value = 0;
    for (const Ref<Copter>& c : squad.GetAllCopters())
        if (c) value += 2 << c->Rank();
    return value;
}

// Flying through the first gate hands the squad exactly its effect once.
TEST(LevelLayoutsRunTest, AfterTheFirstTapTheSquadFliesLayoutOneAndItsFirstGateHandsItsEffect) {
    std::set<Collectible::IncreaceType> drawn;
    for (uint64_t seed : {1234u, 1u, 2u, 5u, 7u, 11u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        copters_test::ContentWorld cw(seed);
        ASSERT_TRUE(cw.loaded.ok()) << cw.loaded.Report();
        SettingsStore::SetInt("Level", 1);
        SettingsStore::SetInt("LevelPassed", 2);
        cw.w.engine().LoadScene(1);
        cw.w.Step(3);
        Scene& s = SceneManager::GetActiveScene();
        GameObject* layout = s.Find("Level1(Clone)");
        ASSERT_NE(layout, nullptr);
        auto* follower = s.Find("Tracks/Track 1")->GetComponent<SplineFollower>();
        ASSERT_EQ(follower->GetSpline(), layout->GetComponent<Spline>());
        EXPECT_NEAR(follower->GetDistance(), 0.0f, 1e-3f) << "the squad waits at the start";

        // The first gate of layout 1 stands straight ahead on the curve.
        const Spline& track = *follower->GetSpline();
        const std::vector<Piece> pieces = PiecesOf(*layout, track);
        ASSERT_FALSE(pieces.empty());
        auto* gate = pieces[0].object->GetComponent<Collectible::GatesBase>();
        ASSERT_NE(gate, nullptr) << "layout 1 opens with a single gate";
        ASSERT_EQ(gate->_gatesType, Collectible::GatesType::Good);
        ASSERT_LT(std::abs(pieces[0].offset), 0.5f);
        drawn.insert(gate->_increaceType);

        auto* controller = s.Find("Tracks/Track 1/Player")->GetComponent<Controllers::Controller>();
        CopterStacking* squad = controller->copterStacking.Get();
        ASSERT_NE(squad, nullptr);
        EXPECT_FALSE(squad->gameObject()->activeSelf());
        // No waves: this run is about the gate, and an enemy could take the lone copter first.
        controller->spawner = nullptr;

        // The first tap off the screen's buttons starts the run.
        const Vec2 tap(Screen::width() * 0.5f, Screen::height() * 0.45f);
        ASSERT_TRUE(UI::RaycastAll(tap).empty()) << "the tap lands on no screen element";
        cw.input.scripted().Tap(tap);
        cw.w.StepSeconds(0.5f);
        EXPECT_TRUE(squad->gameObject()->activeSelf());
        EXPECT_TRUE(follower->IsPlaying());
        EXPECT_GT(follower->GetDistance(), 0.0f);

        const float before = pieces[0].distance - 3.0f;
        ASSERT_TRUE(cw.w.StepUntil([&] { return follower->GetDistance() >= before; }, 60 * 30));
        EXPECT_TRUE(squad->_positiveIncrease.empty()) << "nothing collected before the gate";
        ASSERT_EQ(SquadValue(*squad), 2) << "one basic copter";
        ASSERT_TRUE(cw.w.StepUntil([&] { return follower->GetDistance() >= pieces[0].distance + 3.0f; }, 60 * 5));
        // Time for new copters to join and equal ones to merge.
        cw.w.StepSeconds(1.0f);
        EXPECT_FALSE(gate->_descriptionText->gameObject()->activeSelf()) << "its label went up as the popup";
        EXPECT_TRUE(squad->_negativeIncrease.empty());
        ASSERT_FALSE(squad->GetAllCopters().empty()) << "the squad still flies";
        switch (gate->_increaceType) {
            case Collectible::IncreaceType::ShootSpeed:
            case Collectible::IncreaceType::DoubleShot:
            case Collectible::IncreaceType::SpreadShot: {
                // Lasting effects stay on the squad's list, once.
                ASSERT_EQ(squad->_positiveIncrease.size(), 1u);
                EXPECT_EQ(squad->_positiveIncrease[0].IncreaceType, gate->_increaceType);
                EXPECT_EQ(squad->_positiveIncrease[0].multiply, gate->multiply);
                EXPECT_EQ(SquadValue(*squad), 2);
                const Copter& c = *squad->GetAllCopters()[0];
                EXPECT_NEAR(c.attackSpeedMult,
                            gate->_increaceType == Collectible::IncreaceType::ShootSpeed ? 0.01f * gate->multiply
                                                                                         : 0.0f,
                            1e-6f);
                EXPECT_EQ(c._doubleShootMultiplier,
                          gate->_increaceType == Collectible::IncreaceType::DoubleShot ? 1 : 0);
                EXPECT_EQ(c.spreadShoot, gate->_increaceType == Collectible::IncreaceType::SpreadShot);
                break;
            }
            case Collectible::IncreaceType::IncrementCopterCount:
                // Applied once and gone: one or two more basic copters, merged or not.
                EXPECT_TRUE(squad->_positiveIncrease.empty());
                EXPECT_EQ(SquadValue(*squad), 2 * (1 + gate->multiply));
                break;
            case Collectible::IncreaceType::IncrementCopterRank:
                EXPECT_TRUE(squad->_positiveIncrease.empty());
                EXPECT_EQ(SquadValue(*squad), 4) << "the basic copter became a rank-1 one";
                break;
        }
    }
    // Whatever the seed, layout 1 opens with copters, so the lone copter has company before the first obstacle.
    EXPECT_EQ(drawn, (std::set<Collectible::IncreaceType>{Collectible::IncreaceType::IncrementCopterCount}));
}

}  // namespace
