// The deformers that scale or move their children by the distance from an
// effector object.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/test_world.h"
#include "game/fx/effector_reach.h"
#include "game/fx/effector_val.h"
#include "game/fx/fx_types.h"
#include "game/fx/object_scale_effector_deformer.h"
#include "game/fx/object_transform_effector_deformer.h"

using namespace engine;

namespace {

// A deformer's object with children at x = 2 and x = 5 (near and far) and an
// effector at the origin with radius 3 and the default settings.
struct EffectorDeformers : ::testing::Test {
    TestWorld w;
    GameObject* root = nullptr;
    Transform* near = nullptr;
    Transform* far = nullptr;
    EffectorVal* effector = nullptr;

    void SetUp() override {
        RegisterFxTypes();
        root = w.Create("Decorations");
        near = w.Create("Near", root->transform())->transform();
        near->SetLocalPosition({2, 0, 0});
        far = w.Create("Far", root->transform())->transform();
        far->SetLocalPosition({5, 0, 0});
        far->SetLocalScale({2, 2, 2});
        effector = w.Create("Effector")->AddComponent<EffectorVal>();
    }
    ObjectScaleEffectorDeformer* Scaler() {
        auto* d = root->AddComponent<ObjectScaleEffectorDeformer>();
        d->Effector = Ref<GameObject>(effector->gameObject());
        return d;
    }
    ObjectTransformEffectorDeformer* Mover() {
        auto* d = root->AddComponent<ObjectTransformEffectorDeformer>();
        d->Effector = Ref<GameObject>(effector->gameObject());
        return d;
    }
    // Runs exactly n fixed steps of the given length (one per frame).
    void FixedSteps(int n, float step = 0.02f) {
        Time::SetFixedDeltaTime(step);
        w.SetFrameTime(step);
        w.Step(n);
    }
};

TEST_F(EffectorDeformers, ANearChildGrowsAFifthOfTheWayEachFiftiethOfASecond) {
    Scaler();
    FixedSteps(1);
    EXPECT_NEAR(near->localScale().y, 1.2f, 1e-5f) << "target 1 + 1, recovery 10 x 0.02 of the way";
    EXPECT_FLOAT_EQ(near->localScale().x, 1.0f) << "x and z scale by 0 by default";
    EXPECT_FLOAT_EQ(near->localScale().z, 1.0f);
    FixedSteps(1);
    EXPECT_NEAR(near->localScale().y, 1.36f, 1e-5f);
    EXPECT_EQ(far->localScale(), Vec3(2, 2, 2)) << "out of reach it stays at its start scale";
    EXPECT_FLOAT_EQ(effector->FallOffCurve.Evaluate(0.5f), 1.0f) << "the default falloff is flat";
}

TEST_F(EffectorDeformers, AStepOfATenthOfASecondOrMoreCoversTheWholeWay) {
    Scaler();
    FixedSteps(1, 0.1f);
    EXPECT_FLOAT_EQ(near->localScale().y, 2.0f);
    FixedSteps(1, 0.25f);
    EXPECT_FLOAT_EQ(near->localScale().y, 2.0f) << "the fraction is capped at the whole way";
}

TEST_F(EffectorDeformers, InvertedTheNearChildRecoversAndTheFarOneGrows) {
    Scaler();
    FixedSteps(1, 0.1f);
    ASSERT_FLOAT_EQ(near->localScale().y, 2.0f);
    effector->Inverted = true;  // copied from the effector at every step
    FixedSteps(1);
    EXPECT_NEAR(near->localScale().y, 1.8f, 1e-5f) << "a fifth of the way back to 1";
    EXPECT_NEAR(far->localScale().y, 2.2f, 1e-5f) << "toward its start 2 + 1";
    FixedSteps(1, 0.1f);
    EXPECT_FLOAT_EQ(near->localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(far->localScale().y, 3.0f);
}

TEST_F(EffectorDeformers, AsAMultiplierTheScaleTimesTheStartScaleIsTheTarget) {
    auto* d = Scaler();
    d->UseAsMultiplier = true;
    d->ScaleX = 0.5f;
    d->ScaleY = 3.0f;
    effector->EffectorDistance = 6.0f;  // both children in reach
    FixedSteps(1, 0.1f);
    EXPECT_NEAR(glm::length(near->localScale() - Vec3(0.5f, 3, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(far->localScale() - Vec3(1, 6, 0)), 0.0f, 1e-5f);
}

TEST_F(EffectorDeformers, TheMoverPushesChildrenByTheFalloffAndBringsThemBack) {
    auto* d = Mover();
    d->TranslateY = 3.0f;
    effector->FallOffCurve = Curve::Linear(0, 1, 1, 0);  // full at the effector, none at the edge
    FixedSteps(1, 0.1f);
    // 2 of 3 units away: a third of the effect.
    EXPECT_NEAR(glm::length(near->position() - Vec3(2, 1, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(far->position(), Vec3(5, 0, 0));

    // The distance is from where the child started, so its own move does not
    // change the target; the effector moving away lets it settle back.
    effector->transform()->SetPosition({-10, 0, 0});
    FixedSteps(1);
    EXPECT_NEAR(near->position().y, 0.8f, 1e-5f);
    FixedSteps(1, 0.1f);
    EXPECT_NEAR(glm::length(near->position() - Vec3(2, 0, 0)), 0.0f, 1e-5f);
}

TEST_F(EffectorDeformers, WithoutAnEffectorTheyWarnOnceAtTheStartAndDoNothing) {
    root->AddComponent<ObjectScaleEffectorDeformer>();
    FixedSteps(10);
    EXPECT_EQ(Log::Count(fx::kMissingEffectorWarning), 1);
    EXPECT_EQ(near->localScale(), Vec3(1, 1, 1));

    // An effector object that carries no EffectorVal is no effector either.
    Log::ClearCapture();
    auto* mover = root->AddComponent<ObjectTransformEffectorDeformer>();
    mover->Effector = Ref<GameObject>(w.Create("NotAnEffector"));
    FixedSteps(10);
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("'NotAnEffector', which has no EffectorVal"), std::string::npos);
    EXPECT_EQ(near->position(), Vec3(2, 0, 0));
}

TEST_F(EffectorDeformers, ChildrenAreTheOnesThereAtTheStartAndAGoneEffectorStopsTheWork) {
    Scaler();
    FixedSteps(1);
    Transform* late = w.Create("Late", root->transform())->transform();
    late->SetLocalPosition({1, 0, 0});
    Destroy(far->gameObject());
    FixedSteps(2);
    EXPECT_EQ(late->localScale(), Vec3(1, 1, 1)) << "children added later are not handled";
    EXPECT_GT(near->localScale().y, 1.3f);
    Destroy(effector->gameObject());
    FixedSteps(1);  // destruction waits for the end of the frame
    const float grown = near->localScale().y;
    FixedSteps(3);
    EXPECT_FLOAT_EQ(near->localScale().y, grown);
}

TEST(EffectorReach, AZeroRadiusReachesOnlyWhatSitsOnTheEffector) {
    fx::EffectorSettings e;
    e.distance = 0.0f;
    e.fallOff = Curve::Linear(0, 1, 1, 0);
    const fx::EffectorReach on = fx::Reach(e, {1, 2, 3}, {1, 2, 3}, 0.02f);
    EXPECT_TRUE(on.affected);
    EXPECT_FLOAT_EQ(on.effect, 1.0f);
    const fx::EffectorReach off = fx::Reach(e, {1, 2, 3}, {1, 2, 4}, 0.02f);
    EXPECT_FALSE(off.affected);
    EXPECT_FLOAT_EQ(off.effect, 0.0f);
    // Inverted, the point off the effector is the one affected.
    e.inverted = true;
    const fx::EffectorReach outside = fx::Reach(e, {1, 2, 3}, {1, 2, 4}, 0.02f);
    EXPECT_TRUE(outside.affected);
    EXPECT_FLOAT_EQ(outside.effect, 0.0f) << "held at the curve's end, not NaN";
}

}  // namespace
