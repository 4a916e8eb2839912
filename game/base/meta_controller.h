#pragma once
// MetaController: the squad's arrival at the base. The copter of the highest
// rank lands on the landing point and stays; the others fly in after it, one
// every 0.3 s in falling rank, and merge into it, each making it grow. Their
// summed value becomes the load of the walking carrier that takes over.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/scene/particle_system.h"
#include "engine/ui/joystick.h"
#include "game/base/upgrade_start_point.h"
#include "game/combat/game_camera.h"
#include "game/squad/stack_visual_ui.h"

class Copter;

class MetaController : public engine::Component {
public:
    engine::Ref<engine::Transform> copterStacking;
    engine::Ref<UpgradeStartPoint> startPoint;
    // Highest rank first; the first is the kept copter.
    std::vector<engine::Ref<Copter>> _copters;
    engine::Ref<engine::Joystick> variableJoystick;
    engine::Ref<GameCamera> _cam;
    // The load label copied onto the kept copter.
    engine::Ref<StackVisualUI> _visual;
    int32_t count = 0;
    engine::Ref<engine::GameObject> col;
    engine::Ref<engine::ParticleSystem> psl;

    template <class V>
    void Fields(V& v) {
        v("copterStacking", copterStacking);
        v("variableJoystick", variableJoystick);
        v("_cam", _cam);
        v("_visual", _visual);
        v("col", col);
        v("psl", psl);
    }

    void Start() override;

    // Starts the arrival; one call per scene, while the squad still exists.
    void StartMoving();
    engine::Routine Check(int32_t summ);

    // Seconds from the start of the arrival to the hand-over, for `copters` copters.
    static float HandOverDelay(int32_t copters) { return static_cast<float>(copters) * 0.33f + 1.0f; }

private:
    void OpenWinPanel();
    bool started_ = false;
};
