#pragma once
// UpgradablePlayer: the walking carrier of the base. The copter that stayed is
// its body; it carries a load of money (`multiplier`) that it pays into the
// upgrade zones one unit at a time while the finger is up, and walks with the
// on-screen joystick while the finger is down. The body grows with the load.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/math/math.h"
#include "engine/physics/character_mover.h"
#include "engine/render/scene/particle_system.h"
#include "engine/ui/joystick.h"
#include "game/squad/stack_visual_ui.h"

class UpgradablePlayer : public engine::Component {
public:
    engine::Ref<engine::CharacterMover> _characterController;
    engine::Ref<engine::Joystick> _variableJoystick;
    // The last direction read: (stick x, 0, stick y).
    engine::Vec3 moveDirection{0, 0, 0};
    // World units a second, however far the stick is pushed.
    float _moveSpeed = 10.0f;
    engine::Ref<engine::Transform> _model;
    // The load: money carried.
    int32_t multiplier = 0;
    engine::Ref<StackVisualUI> _stackVisual;
    engine::Signal<> ShowVisual;
    bool _pressed = false;
    // Body growth per unit of load.
    float scaleMultiplier = 0.01f;
    engine::Ref<engine::ParticleSystem> PS;

    // Sticks pushed this little or less neither walk nor turn.
    static constexpr float kDeadZone = 0.1f;

    template <class V>
    void Fields(V& v) {
        v("_moveSpeed", _moveSpeed);
        v("scaleMultiplier", scaleMultiplier);
    }

    // The finger is down: zones take nothing.
    bool PlayerHolds() const { return _pressed; }

    void SetupCharacter(engine::Joystick* variableJoystick, int32_t mult, engine::Transform* model,
                        StackVisualUI* stackVisual, engine::ParticleSystem* ps);
    engine::Routine SingleJoyController();
    void StartPlayerMove();
    // Doubles the load.
    void Upgrade();
    bool HasUpgradeItem(int32_t units) const { return multiplier >= units; }
    // Pays units out of the load.
    void Decrease(int32_t units);
    void ShowVisualize();
    void RotateCharacter(const engine::Vec3& direction);

    // The body's scale for a load.
    float TargetScale(int32_t load) const { return 1.0f + scaleMultiplier * static_cast<float>(load); }

    // Whether the carrier walked this frame (what its animation state shows).
    bool walking() const { return walking_; }

private:
    void TweenBodyToLoad();
    // Tells the AnimationsController beside the carrier, if any, to run or idle.
    void ShowWalking(bool walking);
    bool walking_ = false;
};
