/*
 * Drives an Animator in two ways: it turns character states into parameter writes, and it fades
 * layer weights with a routine. The animator is looked up once in Awake, and calls made without
 * one change nothing.
 */
#include "game/fx/animations_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

using namespace engine;

void AnimationsController::Awake() { _anim = Ref<Animator>(GetComponent<Animator>()); }

// Idle and Run write a value that stays, while the other states fire one-shot triggers and leave
// Speed as it was last written.
void AnimationsController::SetAnimatorState(AnimatorStates animatorState) {
    if (!_anim) return;
    switch (animatorState) {
        case AnimatorStates::Idle: _anim->SetFloat(SpeedParam, 0.0f); break;
        case AnimatorStates::Run: _anim->SetFloat(SpeedParam, 1.0f); break;
        case AnimatorStates::Jump: _anim->SetTrigger(jumpString); break;
        case AnimatorStates::Stumble: _anim->SetTrigger(stumbleStr); break;
        case AnimatorStates::Fall: _anim->SetTrigger(fallstring); break;
        case AnimatorStates::BreakWall: _anim->SetTrigger(breakWallString); break;
        case AnimatorStates::Win: _anim->SetTrigger(winString); break;
        case AnimatorStates::TrampolineJump: _anim->SetTrigger(trampolineJump); break;
        case AnimatorStates::FlatJump: _anim->SetTrigger(flatJump); break;
        case AnimatorStates::FlatFall: _anim->SetTrigger(flatFall); break;
        case AnimatorStates::Sit: _anim->SetTrigger(sit); break;
        default: break;  // a value outside the list does nothing
    }
}

void AnimationsController::SetAnimTrigger(const std::string& animName) {
    if (_anim) _anim->SetTrigger(animName);
}

void AnimationsController::SetLayerWeight(int layer) { StartRoutine(SetLayer(layer)); }

Routine AnimationsController::SetLayer(int layer) {
    float rising = 0.0f, falling = 1.0f, elapsed = 0.0f;
    // The layer that gives way: the one below, except that layers 0 and 1
    // take over from whichever of their neighbours is fully on.
    int out = 0;
    // The outgoing layer is chosen once, before the first write. Fading to layer 1 while layer 2
    // stands at 0.9 therefore picks layer 0, not 2.
    if (layer >= 2) {
        out = layer - 1;
    } else if (layer == 1) {
        out = _anim && _anim->GetLayerWeight(2) >= 1.0f ? 2 : 0;
    } else if (layer == 0) {
        out = _anim && _anim->GetLayerWeight(1) >= 1.0f ? 1 : 0;
    }
    while (true) {
        const float d = Time::deltaTime();
        rising += 0.5f * d;
        falling -= 0.5f * d;
        elapsed += d;
        // Tested on each pass, because the animator may go away while the routine waits.
        if (!_anim) co_return;
        _anim->SetLayerWeight(layer, rising);
        _anim->SetLayerWeight(out, falling);  // when out is layer itself, this write stays
        if (elapsed > kFadeSeconds) {
            _anim->SetLayerWeight(layer, 1.0f);
            // Skipped for layer 0, where out can be 0 as well and this write would undo the full
            // weight set just above.
            if (layer > 0) _anim->SetLayerWeight(out, 0.0f);
            co_return;
        }
        co_await NextFixedStep();
    }
}
