#pragma once
// Scenes built in code: the demo shown while the content folder holds no game
// yet (and in the renderer's screenshot tests), and the stress scene the
// render benchmark measures. Neither needs content files.
#include "engine/core/scene.h"
#include "engine/math/math.h"

namespace engine {
class RectTransform;
class Camera;
}  // namespace engine

// What the demo scene is made of, for tests that look for it on screen.
struct DemoSceneParts {
    engine::Camera* camera = nullptr;
    engine::RectTransform* levelLabel = nullptr;    // the "LEVEL 1" text at the top
    engine::RectTransform* progressFill = nullptr;  // the bar's fill, growing with time
    engine::RectTransform* progressBack = nullptr;  // the bar behind it
    engine::GameObject* squad = nullptr;
};

// Colours the demo uses, so tests can tell them apart on screen.
struct DemoColors {
    static constexpr engine::Color kSky{0.42f, 0.72f, 1.0f, 1.0f};      // the camera's background
    static constexpr engine::Color kTrack{0.56f, 0.50f, 0.66f, 1.0f};   // the strip the squad flies along
    static constexpr engine::Color kLabel{1.0f, 0.84f, 0.12f, 1.0f};    // "LEVEL 1"
    static constexpr engine::Color kFill{0.18f, 0.86f, 0.35f, 1.0f};    // the progress bar's fill
    static constexpr engine::Color kBarBack{0.1f, 0.12f, 0.2f, 0.55f};  // behind the fill
    static constexpr float kFillSeconds = 8.0f;  // the fill grows from 0 to 1 over this long, then starts over
};

// A squad of copters of several ranks flying along a track over water, with
// bullets and their trails, enemies with labels, gates, coins, scenery,
// particles, and a screen interface (level label, progress bar, money counter,
// a radial timer and a button).
void BuildDemoScene(engine::Scene& scene);
const DemoSceneParts& LastDemoScene();

// 64 copters with rotors and labels, 3,000 bullets, 200 enemies with labels,
// particles and the screen interface, seen by a camera over the middle of it.
void BuildStressScene(engine::Scene& scene);

// The demo scene's own components (for copying and content).
void RegisterDemoSceneTypes();
