// The settings switches: each flips its store key and takes effect at once,
// and a later start reads them back.
#include "game/ui/settings_panel.h"

#include <gtest/gtest.h>

#include "engine/audio_source/audio_output.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/services/haptics.h"
#include "engine/store/settings_store.h"
#include "engine/testing/test_world.h"
#include "engine/ui/ui_types.h"
#include "game/ui/ui_types.h"

using namespace engine;

namespace {

// Builds a settings panel in a bare world. Haptics keeps its state outside that world, so it is
// reset on both sides of a test; otherwise a vibration switched off here would stay off for the
// next one.
struct SettingsPanelTest : ::testing::Test {
    TestWorld w;
    SettingsPanel* settings = nullptr;

    void SetUp() override {
        RegisterUiTypes();
        RegisterUiGameTypes();
        Haptics::ResetForTests();
    }
    void TearDown() override { Haptics::ResetForTests(); }

    // The label is made only when the caller passes somewhere to put it; the gear and close
    // buttons have none.
    Button* MakeButton(const char* name, Text** label = nullptr) {
        GameObject* go = w.Create(name);
        if (label) *label = w.Create("Label", go->transform())->AddComponent<Text>();
        return go->AddComponent<Button>();
    }
    // The component's object stays off until its fields are wired, so its start-up finds them set.
    // Stored choices have to be written before this call to be picked up. The panel is a separate
    // object, so closing it leaves the component and the gear active.
    void MakePanel() {
        GameObject* go = w.Create("Settings");
        go->SetActive(false);
        settings = go->AddComponent<SettingsPanel>();
        settings->gear = MakeButton("Gear");
        settings->panel = w.Create("Panel");
        settings->panel->SetActive(false);
        settings->close = MakeButton("Done");
        Text* t = nullptr;
        settings->sound = MakeButton("Sound", &t);
        // `t` is reused, so it is copied here before the next MakeButton overwrites it.
        settings->soundLabel = t;
        settings->vibration = MakeButton("Vibration", &t);
        settings->vibrationLabel = t;
        settings->reducedMotion = MakeButton("ReducedMotion", &t);
        settings->reducedMotionLabel = t;
        go->SetActive(true);
        w.Step();
    }
};

TEST_F(SettingsPanelTest, EachSwitchFlipsItsKeyAndTakesEffectAtOnce) {
    MakePanel();
    EXPECT_FALSE(AudioOutput::Muted());
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_FALSE(ScreenEffects::ReducedMotion());
    EXPECT_EQ(settings->soundLabel->text, "SOUND: ON");

    settings->gear->Click();
    EXPECT_TRUE(settings->panel->activeSelf());
    settings->sound->Click();
    settings->vibration->Click();
    settings->reducedMotion->Click();
    EXPECT_TRUE(AudioOutput::Muted());
    EXPECT_FALSE(Haptics::Enabled());
    EXPECT_TRUE(ScreenEffects::ReducedMotion());
    // The fallbacks are the opposite of the expected values, so a key that was never written fails
    // the check.
    EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::kSoundKey, 1), 0);
    EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::kVibrationKey, 1), 0);
    EXPECT_EQ(SettingsStore::GetInt(SettingsPanel::kReducedMotionKey, 0), 1);
    EXPECT_EQ(settings->soundLabel->text, "SOUND: OFF");
    EXPECT_EQ(settings->vibrationLabel->text, "VIBRATION: OFF");
    EXPECT_EQ(settings->reducedMotionLabel->text, "REDUCED MOTION: ON");
    settings->close->Click();
    EXPECT_FALSE(settings->panel->activeSelf());

    // A second press has to undo the first, which a switch that only mutes would not do.
    settings->sound->Click();
    EXPECT_FALSE(AudioOutput::Muted());
}

TEST_F(SettingsPanelTest, ALaterStartTakesTheStoredChoices) {
    SettingsStore::SetInt(SettingsPanel::kSoundKey, 0);
    SettingsStore::SetInt(SettingsPanel::kReducedMotionKey, 1);
    // The vibration key is not written above, so vibration is expected at its default, on.
    w.ReopenStores();
    MakePanel();
    EXPECT_TRUE(AudioOutput::Muted());
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_TRUE(ScreenEffects::ReducedMotion());
    EXPECT_EQ(settings->reducedMotionLabel->text, "REDUCED MOTION: ON");
}

}  // namespace
