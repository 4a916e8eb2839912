#pragma once
// SettingsPanel: the gear in the screen's corner and the panel it opens, with
// sound, vibration and reduced motion (no shakes, no flashes) switches. The
// choices live in the settings store, so they hold across restarts; they are
// applied when the scene is set up, before anything can make a sound.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class SettingsPanel : public engine::Component {
public:
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kVibrationKey = "Vibration";
    static constexpr const char* kReducedMotionKey = "ReducedMotion";

    engine::Ref<engine::Button> gear;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> close;
    engine::Ref<engine::Button> sound;
    engine::Ref<engine::Button> vibration;
    engine::Ref<engine::Button> reducedMotion;
    engine::Ref<engine::Text> soundLabel;
    engine::Ref<engine::Text> vibrationLabel;
    engine::Ref<engine::Text> reducedMotionLabel;
    engine::Color onColor{0.24f, 0.48f, 0.88f, 1};
    engine::Color offColor{0.55f, 0.57f, 0.62f, 1};

    template <class V>
    void Fields(V& v) {
        v("gear", gear);
        v("panel", panel);
        v("close", close);
        v("sound", sound);
        v("vibration", vibration);
        v("reducedMotion", reducedMotion);
        v("soundLabel", soundLabel);
        v("vibrationLabel", vibrationLabel);
        v("reducedMotionLabel", reducedMotionLabel);
        v("onColor", onColor);
        v("offColor", offColor);
    }

    static bool SoundOn();
    static bool VibrationOn();
    static bool ReducedMotionOn();
    // Hands the stored choices to the sound, the haptics and the picture.
    static void ApplyStored();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Open();
    void Close();
    void ToggleSound();
    void ToggleVibration();
    void ToggleReducedMotion();

private:
    void Refresh();
};
