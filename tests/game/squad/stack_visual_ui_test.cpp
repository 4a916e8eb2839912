/*
 * These tests pin down the label that floats over a copter or an enemy: the number it shows, when
 * it switches itself off, and which way it faces. Labels are set up first, then the world is
 * stepped so their components run, and then text, active state or rotation is read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/scene/camera.h"
#include "tests/game/squad/squad_world.h"

using namespace engine;
using squadtest::SquadWorld;

namespace {

TEST(SquadLabels, ACopterShowsTwoToThePowerOfItsRankPlusOne) {
    SquadWorld s;
    s.MakeTable(6);
    const char* expected[] = {"2", "4", "8", "16", "32", "64"};
    for (int rank = 0; rank < 6; ++rank) {
        Copter* c = s.Spawn(rank, {10.0f * static_cast<float>(rank), 0, 50});
        s.w.Step();
        auto* label = c->GetComponentInChildren<StackVisualUI>();
        EXPECT_EQ(label->_viewText->text, expected[rank]) << "rank " << rank;
        EXPECT_EQ(label->copter.Get(), c);
    }
}

// The camera stands above and behind the labels, looking from negative z, so a label has to turn
// away from its starting rotation to be readable.
struct HealthLabel : ::testing::Test {
    SquadWorld s;
    GameObject* cam = nullptr;
    void SetUp() override {
        cam = s.w.Create("Main Camera");
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 10, -10});
    }
    // The text component goes on the same object as the label, and _viewText is not assigned here:
    // the label has to find it on its own.
    StackVisualUI* Make(bool needLook, Vec3 at) {
        GameObject* go = s.w.Create("Label");
        go->transform()->SetPosition(at);
        go->AddComponent<WorldText>();
        auto* l = go->AddComponent<StackVisualUI>();
        l->needLook = needLook;
        return l;
    }
    // Gives 0 degrees when the label's forward points at the camera and 180 when it points
    // straight away. Rounding can push the dot product of two unit vectors just past 1, where acos
    // returns NaN, hence the clamp.
    static float AngleToCamera(StackVisualUI* l, GameObject* cam) {
        Vec3 to = glm::normalize(cam->transform()->position() - l->transform()->position());
        return glm::degrees(std::acos(std::clamp(glm::dot(l->transform()->forward(), to), -1.0f, 1.0f)));
    }
};

TEST_F(HealthLabel, ShowsTheHealthAndSwitchesOffAtZeroOrBelow) {
    StackVisualUI* l = Make(true, {0, 0, 0});
    s.w.Step();
    struct Case {
        int health;
        const char* text;
        bool on;
    };
    for (Case c : {Case{12, "12", true}, Case{1, "1", true}, Case{0, "0", false}, Case{-7, "-7", false}}) {
        // An earlier case may have left the label off. Without this the -7 case would pass even if
        // ShowHealth did nothing, since the 0 case has just switched it off.
        l->gameObject()->SetActive(true);
        l->ShowHealth(c.health);
        EXPECT_EQ(l->_viewText->text, c.text);
        EXPECT_EQ(l->gameObject()->activeSelf(), c.on) << c.health;
    }
}

TEST_F(HealthLabel, AHealthLabelTurnsItsReadableSideToTheCameraEveryFrameARankLabelDoesNot) {
    StackVisualUI* health = Make(true, {3, 0, 5});
    StackVisualUI* rank = Make(false, {-3, 0, 5});
    s.w.Step();
    // Text reads from the side its forward points away from: a label whose
    // forward pointed at the camera would show mirrored.
    EXPECT_NEAR(AngleToCamera(health, cam), 180.0f, 0.1f);
    EXPECT_GT(glm::dot(health->transform()->right(), cam->transform()->right()), 0.9f)
        << "reads left to right for the camera behind the squad";
    cam->transform()->SetPosition({20, 5, 0});
    s.w.Step();
    EXPECT_NEAR(AngleToCamera(health, cam), 180.0f, 0.1f);
    EXPECT_EQ(rank->transform()->rotation(), Quat(1, 0, 0, 0));
}

}  // namespace
