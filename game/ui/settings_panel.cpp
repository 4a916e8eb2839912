/*
 * Keeps the three switches in step with the settings store. A toggle writes the inverted choice
 * through Flip, which hands the stored choices to sound, haptics and screen effects, and then
 * Refresh redraws the labels and colours. The component holds no copy of a choice: effect and
 * display both read the store. Awake applies what is stored, while Start wires the buttons and
 * OnDestroy unwires them.
 */
#include "game/ui/settings_panel.h"

#include "engine/audio_source/audio_output.h"
#include "engine/render/scene/screen_effects.h"
#include "engine/services/haptics.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "game/shared/moments.h"

namespace {

// A key that was never written reads as its default; a stored value other than 0 counts as on.
bool Stored(const char* key, bool byDefault) { return engine::SettingsStore::GetInt(key, byDefault ? 1 : 0) != 0; }

// The default must match the one in the key's getter. With nothing stored, vibration reads as on
// and the first flip stores 0; a default of false here would store 1, and that press would change
// nothing.
void Flip(const char* key, bool byDefault) {
    engine::SettingsStore::SetInt(key, Stored(key, byDefault) ? 0 : 1);
    SettingsPanel::ApplyStored();
}

std::string Line(const char* what, bool on) { return std::string(what) + (on ? ": ON" : ": OFF"); }

}  // namespace

bool SettingsPanel::SoundOn() { return Stored(kSoundKey, true); }
bool SettingsPanel::VibrationOn() { return Stored(kVibrationKey, true); }
bool SettingsPanel::ReducedMotionOn() { return Stored(kReducedMotionKey, false); }

void SettingsPanel::ApplyStored() {
    // The store says whether sound is on, the output whether it is muted, hence the negation.
    engine::AudioOutput::SetMuted(!SoundOn());
    engine::Haptics::SetEnabled(VibrationOn());
    engine::ScreenEffects::SetReducedMotion(ReducedMotionOn());
}

void SettingsPanel::Awake() { ApplyStored(); }

void SettingsPanel::Start() {
    if (gear) gear->onClick.Add(this, &SettingsPanel::Open);
    if (close) close->onClick.Add(this, &SettingsPanel::Close);
    if (sound) sound->onClick.Add(this, &SettingsPanel::ToggleSound);
    if (vibration) vibration->onClick.Add(this, &SettingsPanel::ToggleVibration);
    if (reducedMotion) reducedMotion->onClick.Add(this, &SettingsPanel::ToggleReducedMotion);
    Refresh();
}

// Mirrors Start pair by pair, so a button that outlives this component keeps no handler into it. A
// button added there needs its removal here.
void SettingsPanel::OnDestroy() {
    if (gear) gear->onClick.Remove(this, &SettingsPanel::Open);
    if (close) close->onClick.Remove(this, &SettingsPanel::Close);
    if (sound) sound->onClick.Remove(this, &SettingsPanel::ToggleSound);
    if (vibration) vibration->onClick.Remove(this, &SettingsPanel::ToggleVibration);
    if (reducedMotion) reducedMotion->onClick.Remove(this, &SettingsPanel::ToggleReducedMotion);
}

void SettingsPanel::Open() {
    Moments::Note("settings_panel");
    // Redrawn before it is shown, so the panel opens with the stored state.
    Refresh();
    if (panel) panel->SetActive(true);
}

void SettingsPanel::Close() {
    if (panel) panel->SetActive(false);
}

void SettingsPanel::ToggleSound() {
    Flip(kSoundKey, true);
    Refresh();
}

void SettingsPanel::ToggleVibration() {
    // The new choice reaches the haptics inside Flip, so the buzz below already falls under it.
    Flip(kVibrationKey, true);
    Refresh();
    // A buzz says the motor is back.
    engine::Haptics::Light();
}

void SettingsPanel::ToggleReducedMotion() {
    Flip(kReducedMotionKey, false);
    Refresh();
}

void SettingsPanel::Refresh() {
    if (soundLabel) soundLabel->SetText(Line("SOUND", SoundOn()));
    if (vibrationLabel) vibrationLabel->SetText(Line("VIBRATION", VibrationOn()));
    if (reducedMotionLabel) reducedMotionLabel->SetText(Line("REDUCED MOTION", ReducedMotionOn()));
    // A switch that is on is coloured, one that is off is grey: readable without the words.
    auto paint = [this](const engine::Ref<engine::Button>& b, bool on) {
        if (!b) return;
        if (auto* image = b->GetComponent<engine::Image>()) image->color = on ? onColor : offColor;
    };
    paint(sound, SoundOn());
    paint(vibration, VibrationOn());
    paint(reducedMotion, ReducedMotionOn());
}
