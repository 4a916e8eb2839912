/*
 * Checks when a scene load takes effect and what outlives it. The fixture registers two scenes
 * whose builders count their runs and add a component that publishes itself in a static reference.
 * Tests then compare the active index, the build count and that reference before and after a step.
 * A load asked for during a step waits for its end, while one asked for between steps happens at
 * once.
 */
#include <gtest/gtest.h>

#include "engine/testing/test_world.h"
#include "probe.h"

using namespace engine;
using enginetest::AddProbe;
using enginetest::Calls;
using enginetest::Probe;

namespace {

class Single : public Component {
public:
    static inline Ref<Single> instance;
    // The latest instance to wake wins, so after a load this points into the new scene.
    void Awake() override { instance = this; }
};

struct Scenes : ::testing::Test {
    TestWorld w;
    int builds[2] = {0, 0};
    void SetUp() override {
        TypeRegistry::RegisterComponent<Single>("Single");
        for (int i = 0; i < 2; ++i) {
            // i is captured by value because the builder runs after this loop has ended.
            w.engine().SetScene(i, {"scene" + std::to_string(i), [this, i](Scene& s) {
                                        ++builds[i];
                                        GameObject* go = s.CreateGameObject("root" + std::to_string(i));
                                        go->AddComponent<Single>();
                                    }});
        }
        w.engine().LoadScene(0);
    }
};

TEST_F(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrame) {
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    Ref<Single> first = Single::instance;
    ASSERT_TRUE(first);
    class Loader : public Component {
    public:
        void Update() override {
            SceneManager::LoadScene(1);
            // Still the old scene for the rest of the step.
            EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
        }
    };
    TypeRegistry::RegisterComponent<Loader>("Loader");
    Single::instance->gameObject()->AddComponent<Loader>();
    w.Step();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_FALSE(first);  // the process-wide reference to the destroyed object reads missing
    EXPECT_TRUE(Single::instance);
    // No step is needed here: the count is already 2, one build from the loader and one from this
    // reload.
    SceneManager::ReloadActiveScene();
    EXPECT_EQ(builds[1], 2);
}

TEST_F(Scenes, AsyncLoadSwitchesOnALaterFrame) {
    w.engine().LoadSceneAsync(1);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    w.Step();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    w.Step();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndKeepTicking) {
    GameObject* keep = w.Create("keep");
    Probe* p = AddProbe(keep, "keep");
    DontDestroyOnLoad(keep);
    Ref<Probe> rp = p;
    w.engine().LoadScene(1);
    // Drops calls recorded before the load, so the Update found below must come from the new
    // scene's step.
    Calls().clear();
    w.Step();
    EXPECT_TRUE(rp);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "keep.Update"), Calls().end());
    EXPECT_EQ(FindObjectOfType<Probe>(), p);
}

TEST_F(Scenes, UnknownBuildIndexIsLoggedNotLoaded) {
    w.engine().LoadScene(5);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Scene with build index 5 is not in the build"));
}

}  // namespace
