#pragma once
// AnimationsController: turns a character's states into the parameter writes
// and triggers its Animator's graph expects, and cross-fades animation layers
// over two seconds in the fixed step.
#include <cstdint>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"

enum class AnimatorStates : int32_t {
    Idle = 0,
    Run = 1,
    Jump = 2,
    Stumble = 3,
    Fall = 4,
    BreakWall = 5,
    Win = 6,
    TrampolineJump = 7,
    FlatJump = 8,
    FlatFall = 9,
    Sit = 10,
};

class AnimationsController : public engine::Component {
public:
    // Taken from the same object when it is created.
    engine::Ref<engine::Animator> _anim;

    // The graph's parameter names: fixed, not set in content.
    std::string winString = "Dance";
    std::string jumpString = "Jump";
    std::string stumbleStr = "Stumble";
    std::string fallstring = "Fall";
    std::string breakWallString = "BreakWall";
    std::string trampolineJump = "TrampolineJump";
    std::string flatJump = "FlatJump";
    std::string flatFall = "FlatFall";
    std::string sit = "Sit";
    std::string SpeedParam = "Speed";

    // Nothing is set in content: the animator is found, the names are fixed.
    template <class V>
    void Fields(V&) {}

    void Awake() override;

    void SetAnimatorState(AnimatorStates animatorState);
    void SetAnimTrigger(const std::string& animName);
    // Starts a new cross-fade to layer v; earlier ones keep running alongside.
    void SetLayerWeight(int layer);

    // Seconds a cross-fade takes; the weights move at half a unit a second.
    static constexpr float kFadeSeconds = 2.0f;

private:
    engine::Routine SetLayer(int layer);
};

COPTERS_ENUM(AnimatorStates, "Idle", "Run", "Jump", "Stumble", "Fall", "BreakWall", "Win", "TrampolineJump", "FlatJump",
             "FlatFall", "Sit");
