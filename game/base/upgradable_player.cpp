/*
 * Walks the carrier by joystick from a per-frame routine and keeps its label and body size in step
 * with the load it carries. SetupCharacter comes first, as it hands over the joystick, body, label
 * and particles that the other methods use; StartPlayerMove then starts the walking loop. Upgrade
 * and Decrease change the load, raise ShowVisual so that its subscriber rewrites the label, and
 * tween the body towards TargetScale.
 */
#include "game/base/upgradable_player.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_animation.h"
#include "game/fx/animations_controller.h"
#include "game/squad/stack_visual_ui.h"
#include "game/ui/money_math.h"

using engine::Vec3;

void UpgradablePlayer::SetupCharacter(engine::Joystick* variableJoystick, int32_t mult, engine::Transform* model,
                                      StackVisualUI* stackVisual, engine::ParticleSystem* ps) {
    _stackVisual = stackVisual;
    if (stackVisual) stackVisual->needLook = true;
    _model = model;
    // A negative starting load counts as 0.
    multiplier = std::max(mult, 0);
    if (stackVisual) stackVisual->ShowHealth(multiplier);
    // The body's idle bobbing would fight the carrier's own moves.
    if (model) {
        if (auto* anim = model->GetComponentInChildren<engine::TweenAnimation>(true)) anim->Stop();
    }
    _variableJoystick = variableJoystick;
    auto* mover = gameObject()->AddComponent<engine::CharacterMover>();
    mover->center = mover->center + Vec3(0, 2, 0);
    _characterController = mover;
    // Subscribes only while nobody listens, so a repeated set-up does not make the label redraw
    // twice for each change.
    if (!ShowVisual.HasSubscribers()) ShowVisual.Add(this, &UpgradablePlayer::ShowVisualize);
    ShowVisual.Invoke();
    if (ps) {
        engine::GameObject* copy = engine::Instantiate(*ps->gameObject(), transform());
        copy->transform()->SetLocalScale(copy->transform()->localScale() * 2.0f);
        // PS refers to the enlarged copy, so Decrease plays that one and leaves the source system
        // alone.
        PS = copy->GetComponent<engine::ParticleSystem>();
    }
}

void UpgradablePlayer::StartPlayerMove() { StartRoutine(SingleJoyController()); }

engine::Routine UpgradablePlayer::SingleJoyController() {
    engine::Transform* parent = transform()->parent();
    // Read once, before the loop: a parent at y 2 gives 3, and each walking step puts the carrier
    // back at that height whatever the mover did vertically.
    const float height = (parent ? parent->position().y : 0.0f) + 1.0f;
    co_await engine::NextFrame();
    for (;;) {
        bool walking = false;
        // The press is latched until the button goes up, so zones asking PlayerHolds see it in the
        // frames between as well.
        if (engine::Input::GetMouseButtonDown(0)) _pressed = true;
        if (_pressed) {
            const engine::Vec2 stick = _variableJoystick ? _variableJoystick->Direction() : engine::Vec2(0.0f);
            moveDirection = Vec3(stick.x, 0.0f, stick.y);
            walking = engine::Vectors::Magnitude(moveDirection) > kDeadZone;
            if (walking) {
                // Normalizing leaves the stick only the direction: at speed 10, a 0.02 s frame
                // moves 0.2 units for a slight push and a full one alike.
                const Vec3 step = engine::Vectors::Normalized(moveDirection) * _moveSpeed * engine::Time::deltaTime();
                if (_characterController) _characterController->Move(step);
                else transform()->SetPosition(transform()->position() + step);
                const Vec3 p = transform()->position();
                transform()->SetPosition({p.x, height, p.z});
                RotateCharacter(moveDirection);
            }
        }
        if (engine::Input::GetMouseButtonUp(0)) _pressed = false;
        ShowWalking(walking);
        co_await engine::NextFrame();
    }
}

void UpgradablePlayer::ShowWalking(bool walking) {
    // Only changes reach the animator, so its graph sees one write per start or stop.
    if (walking == walking_) return;
    walking_ = walking;
    if (auto* anim = GetComponent<AnimationsController>())
        anim->SetAnimatorState(walking ? AnimatorStates::Run : AnimatorStates::Idle);
}

void UpgradablePlayer::RotateCharacter(const Vec3& direction) {
    // A zero direction has no facing to look along, so the carrier keeps its rotation.
    if (direction == Vec3(0.0f)) return;
    const engine::Quat target = engine::Rotations::LookRotation(direction, engine::Vectors::Up);
    // The share of the remaining turn made this frame: 0.5 at 0.02 s. From 0.04 s up it is held at
    // 1, so a slow frame cannot turn past the target.
    const float t = std::min(engine::Time::deltaTime() * 25.0f, 1.0f);
    transform()->SetRotation(engine::Rotations::Lerp(transform()->rotation(), target, t));
}

void UpgradablePlayer::Upgrade() {
    // Doubling saturates rather than wrapping into a negative load.
    multiplier = MoneyMath::Multiply(multiplier, 2);
    ShowVisual.Invoke();
    if (_model) engine::Tween::Scale(_model.Get(), TargetScale(multiplier), 0.3f).SetEase(engine::Ease::OutBounce);
}

void UpgradablePlayer::Decrease(int32_t units) {
    // Never below zero: a load cannot owe money.
    multiplier = std::max(MoneyMath::Add(multiplier, -units), 0);
    ShowVisual.Invoke();
    if (_model) {
        // Zones can call this about every 0.1 s while a tween lasts 0.3 s, so the running one is
        // dropped before it competes for the scale.
        engine::Tween::Kill(_model.Get());
        engine::Tween::Scale(_model.Get(), TargetScale(multiplier), 0.3f).SetEase(engine::Ease::OutBounce);
    }
    if (PS) PS->Play();
}

void UpgradablePlayer::ShowVisualize() {
    if (_stackVisual) _stackVisual->ShowHealth(multiplier);
}
