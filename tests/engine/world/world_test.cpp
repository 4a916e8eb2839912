// The world: every facility made once, found through the running engine, and
// the world's state starting afresh with each world.
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include "engine/audio_source/audio_source.h"
#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/scene/camera.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/scene_list.h"
#include "engine/render/scene/virtual_camera.h"
#include "engine/services/analytics_reporter.h"
#include "engine/services/data_paths.h"
#include "engine/services/device_info.h"
#include "engine/services/haptics.h"
#include "engine/services/social_sdk.h"
#include "engine/store/data_folder.h"
#include "engine/store/stores.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"

using namespace engine;

namespace {

// The inner block bounds the world's life. Inside it each facility must be the very object the
// world hands out, compared by address; after it the lookups must give null, not a pointer to
// something destroyed.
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

TEST(WorldDeathTest, ASecondFacilityOfAKindStopsTheProgramNamingWhy) {
    // The statement runs in a child process, so neither the world nor the abort touches the tests
    // that follow. The pattern's "an?" accepts both "a" and "an" before the type name.
    EXPECT_DEATH(
        {
            TestWorld w;
            TweenManager second;
        },
        "this world has an? engine::TweenManager already");
}

// Serves the stores from memory, to show which backend a world ends up with.
class MemoryBackend final : public StoreBackend {
public:
    // The path is ignored, since nothing goes to disk. The InMemory result and the false from
    // IsPersistent tell this backend apart from the one the next world must have.
    StoreOpenResult Open(const std::filesystem::path&) override {
        open_ = true;
        return StoreOpenResult::InMemory;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool IsPersistent() const override { return false; }
    // The made-up location is what the test looks for through Stores::DatabasePath, and it is
    // given only while the backend is open.
    std::filesystem::path Location() const override { return open_ ? "memory" : ""; }
    // Reads find nothing and writes are dropped: the test asks which backend is in use, not what
    // it holds.
    StoredValue Read(StoreTable, std::string_view) override { return {}; }
    bool Has(StoreTable, std::string_view) override { return false; }
    void WriteInt(StoreTable, std::string_view, std::int64_t) override {}
    void WriteText(StoreTable, std::string_view, std::string_view) override {}
    void Erase(StoreTable, std::string_view) override {}

private:
    bool open_ = false;
};

// What one world changes, the next does not see, without anyone resetting it.
TEST(World, TheNextWorldStartsFromTheDefaults) {
    // Both values are kept outside the block because they are compared with what the second world
    // produces after the first has gone.
    AudioVoice firstVoice = 0;
    uint32_t firstDraw = 0;
    {
        TestWorld w;
        firstDraw = Random::NextUInt();
        // A second draw moves the source on. If its state leaked into the next world, the first
        // draw there would be the third of this sequence and not match firstDraw.
        Random::NextUInt();
        w.Create("cam")->AddComponent<Camera>();
        w.Create("box")->AddComponent<MeshRenderer>();
        w.Create("vcam")->AddComponent<VirtualCamera>();
        // Shows that the list does fill up, so the zero expected in the next world means
        // something.
        EXPECT_EQ(detail::SceneList<Camera>::Count(), 1u);
        Haptics::SetLogging(true);
        Haptics::Light();
        Haptics::SetEnabled(false);
        Haptics::Medium();
        SocialSdk::Init();
        SocialSdk::ActivateApp();
        DeviceInfo::Set({.shaderLevel = 20, .graphicsMemoryMB = 256, .processorCount = 64});
        AnalyticsReporter::Report("level_start", {{"level", 3}});
        AnalyticsReporter::SetFolder(w.dataFolder() / "elsewhere");
        // The backend is replaced before the stores are opened again, and Stores takes ownership
        // of it. The ASSERT on the path then stops the test if the new backend is not in use, as
        // the later checks would prove nothing.
        Stores::SetBackend(std::make_unique<MemoryBackend>());
        Stores::Open(w.dataFolder());
        ASSERT_EQ(Stores::DatabasePath(), "memory");
        firstVoice = w.audio().Play({"shot"});
        Screen::SetSize(720, 1280);
        PhysicsLayers::SetLayerName(8, "Bullet");
        // Layer 8 is set not to collide with itself, so the next world must show both the name and
        // this pair back at their defaults.
        PhysicsLayers::SetCollision(8, 8, false);
        w.Create("Canvas")->AddComponent<Canvas>();
        auto* sound = w.Create("rotor")->AddComponent<AudioSource>();
        sound->clip = "rotor";
        // A looping sound is still playing when the world ends, so the next world's output must
        // start without its request.
        sound->loop = true;
        sound->Play();
        EXPECT_EQ(w.audio().PlayCount("rotor"), 1);
        EXPECT_EQ(Canvas::ActiveRootCanvases().size(), 1u);
    }
    // Made only after the closing brace has destroyed the first world; the death test above shows
    // that a second facility beside a living one stops the program.
    TestWorld w;
    EXPECT_EQ(Random::NextUInt(), firstDraw) << "the same seed draws the same numbers again";
    // The objects of the world before went without lifecycle calls; none is listed.
    EXPECT_EQ(detail::SceneList<Camera>::Count(), 0u);
    EXPECT_EQ(detail::SceneList<MeshRenderer>::Count(), 0u);
    EXPECT_EQ(detail::SceneList<VirtualCamera>::Count(), 0u);
    EXPECT_EQ(Haptics::LightCount(), 0);
    EXPECT_EQ(Haptics::MediumCount(), 0);
    EXPECT_FALSE(Haptics::Logging());
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::InitCount(), 0);
    EXPECT_EQ(SocialSdk::ActivateCount(), 0);
    EXPECT_EQ(DeviceInfo::Current(), DeviceInfo::Detect());
    EXPECT_TRUE(AnalyticsReporter::Reported().empty());
    EXPECT_EQ(AnalyticsReporter::ReportedTotal(), 0u);
    EXPECT_EQ(AnalyticsReporter::PendingCount(), 0u);
    // Compared with the new world's own folder, so neither "elsewhere" nor the first world's
    // folder may remain.
    EXPECT_EQ(AnalyticsReporter::Folder(), w.dataFolder());
    EXPECT_TRUE(Stores::IsPersistent());
    EXPECT_EQ(Stores::DatabasePath(), w.dataFolder() / Stores::kFileName);
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
    EXPECT_EQ(PhysicsLayers::NameToLayer("Bullet"), -1);
    EXPECT_TRUE(PhysicsLayers::GetCollision(8, 8));
    EXPECT_TRUE(Canvas::ActiveRootCanvases().empty());
    EXPECT_TRUE(w.audio().requests().empty());
    EXPECT_EQ(w.audio().Play({"shot"}), firstVoice);  // voices count from the start again
}

// A world that chose no data folder uses the user's, whatever the one before chose;
// an engine alone (no world seeds it) draws from the same start each time.
TEST(World, TheDataFolderAndTheRandomSourceAreEachEnginesOwn) {
    uint32_t firstDraw = 0;
    {
        // An Engine without a World around it, so the equal first draws come from the engine's own
        // starting state and not from a world's seed.
        Engine bare;
        firstDraw = Random::NextUInt();
        Random::NextUInt();
        DataFolder::Set("/chosen/by/the/first");
    }
    {
        Engine bare;
        EXPECT_EQ(Random::NextUInt(), firstDraw);
        EXPECT_EQ(DataFolder::Get(), DefaultDataFolder());
    }
    // Only the stores are switched off; the data folder is left unset, which makes the world fall
    // back to the default one.
    WorldOptions noFolder;
    noFolder.openStores = false;
    World plain(noFolder);
    EXPECT_EQ(DataFolder::Get(), DefaultDataFolder());
    EXPECT_EQ(plain.dataFolder(), DefaultDataFolder());
    EXPECT_FALSE(Stores::IsOpen());
}

// Two runs in one process shake their cameras alike.
TEST(World, CameraShakesRepeatInTheNextWorld) {
    // Each call builds a world, shakes a camera for the same number of steps and destroys the
    // world on return. Only the position is carried out, so nothing else links the two runs.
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
    // Compared exactly, without a tolerance: the same draws and the same steps must give the same
    // bits.
    EXPECT_EQ(first, second);
    // Without this the test would also pass if the shake did nothing, since two unmoved cameras
    // are equal too.
    EXPECT_NE(first, Vec3(0.0f));
}

TEST(World, SoundsGoToTheRoutedOutputAndBackToTheSilentOne) {
    TestWorld w;
    // Declared after the world and so destroyed before it. The world is given its address, and
    // routing back to null below ends that before the object goes.
    SilentAudioOutput other;
    w.world().SetAudioOutput(&other);
    auto* sound = w.Create("gun")->AddComponent<AudioSource>();
    sound->clip = "shot";
    sound->Play();
    EXPECT_EQ(other.PlayCount("shot"), 1);
    // Null means the world's own silent output. The counts below then stand at one each, which
    // shows that the second sound went to one output and not to both.
    w.world().SetAudioOutput(nullptr);
    sound->Play();
    EXPECT_EQ(w.audio().PlayCount("shot"), 1);
    EXPECT_EQ(other.PlayCount("shot"), 1);
}

}  // namespace
