// The world: every facility made once, found through the running engine, and
// the world's state starting afresh with each world.
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include "engine/audio_source/audio_source.h"
#include "engine/input/screen.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/scene/virtual_camera.h"
#include "engine/store/stores.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"

using namespace engine;

namespace {

// The inner scope is what ends the world: inside it, each Current() must give the very object this
// TestWorld holds, and after its closing brace has run the destructor, the lookups tried again
// must be null and the stores closed.
TEST(World, EveryFacilityIsTheWorldsAndGoesWithIt) {
    {
        TestWorld w;
        EXPECT_EQ(World::Current(), &w.world());
        EXPECT_EQ(InputSystem::Current(), &w.input());
        EXPECT_EQ(UiSystem::Current(), &w.ui());
        EXPECT_EQ(TweenManager::Current(), &w.tweens());
        EXPECT_EQ(PhysicsWorld::Current(), &w.physics());
        EXPECT_EQ(RenderSystem::Current(), &w.render());
        EXPECT_EQ(&AudioOutput::Current(), &w.audio());
        EXPECT_TRUE(Stores::IsOpen());
    }
    EXPECT_EQ(World::Current(), nullptr);
    EXPECT_EQ(TweenManager::Current(), nullptr);
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    EXPECT_FALSE(Stores::IsOpen());
}

// EXPECT_DEATH runs its block in a child process, so the stop does not end the test run. The
// TestWorld has already made a TweenManager, so the second one is the duplicate, and the message
// is matched as a regular expression in which "an?" accepts both "a" and "an".
TEST(WorldDeathTest, ASecondFacilityOfAKindStopsTheProgramNamingWhy) {
    EXPECT_DEATH(
        {
            TestWorld w;
            TweenManager second;
        },
        "this world has an? engine::TweenManager already");
}

// What one world changes, the next does not see, without anyone resetting it.
TEST(World, TheNextWorldStartsFromTheDefaults) {
    // Declared outside the scope so that the first world's voice number is still at hand to
    // compare with the second world's.
    AudioVoice firstVoice = 0;
    {
        TestWorld w;
        firstVoice = w.audio().Play({"shot"});
        Screen::SetSize(720, 1280);
        PhysicsLayers::SetLayerName(8, "Bullet");
        PhysicsLayers::SetCollision(8, 8, false);
        w.Create("Canvas")->AddComponent<Canvas>();
        auto* sound = w.Create("rotor")->AddComponent<AudioSource>();
        sound->clip = "rotor";
        sound->loop = true;
        sound->Play();
        EXPECT_EQ(w.audio().PlayCount("rotor"), 1);
        EXPECT_EQ(Canvas::ActiveRootCanvases().size(), 1u);
    }
    TestWorld w;
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Bullet"), -1);
    EXPECT_TRUE(PhysicsLayers::GetCollision(8, 8));
    EXPECT_TRUE(Canvas::ActiveRootCanvases().empty());
    EXPECT_TRUE(w.audio().requests().empty());
    // Played after the check for empty requests, so that this sound cannot be taken for one left
    // over from the first world.
    EXPECT_EQ(w.audio().Play({"shot"}), firstVoice);  // voices count from the start again
}

// Two runs in one process shake their cameras alike.
TEST(World, CameraShakesRepeatInTheNextWorld) {
    // Each call makes and ends its own world. The position is returned by value, so it stays good
    // after the camera is gone.
    auto shakenAfter = [] {
        TestWorld w;
        GameObject* go = w.Create("Cam");
        auto* cam = go->AddComponent<VirtualCamera>();
        w.Step();
        cam->Shake(1.0f, 1.0f);
        w.StepSeconds(0.2f);
        return cam->State().position;
    };
    const Vec3 first = shakenAfter();
    const Vec3 second = shakenAfter();
    EXPECT_EQ(first, second);
    // Without this, a shake that never moved the camera would pass as two equal runs.
    EXPECT_NE(first, Vec3(0.0f));
}

TEST(World, SoundsGoToTheRoutedOutputAndBackToTheSilentOne) {
    TestWorld w;
    SilentAudioOutput other;
    w.world().SetAudioOutput(&other);
    auto* sound = w.Create("gun")->AddComponent<AudioSource>();
    sound->clip = "shot";
    sound->Play();
    EXPECT_EQ(other.PlayCount("shot"), 1);
    w.world().SetAudioOutput(nullptr);
    sound->Play();
    // One play on each output shows that the first shot went only to the routed output and the
    // second only to the world's own.
    EXPECT_EQ(w.audio().PlayCount("shot"), 1);
    EXPECT_EQ(other.PlayCount("shot"), 1);
}

}  // namespace
