#pragma once
// Animator: the animation controller's stand-in. It keeps the named parameters
// game code writes (floats, ints, bools, triggers), the weights of its layers,
// and on each layer a current state with a clock, cross-fading to another
// state on request or when a transition's condition holds. Nothing is skinned:
// components such as ProceduralWalk read it to move the body.
//
// Transitions are checked in Update, at most one per layer per frame, and not
// while that layer is cross-fading. A trigger stays set until a transition uses
// it or ResetTrigger clears it. Parameters come into being when first set; an
// unknown one reads 0 / false.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

enum class AnimatorCondition {
    None,     // no parameter test (a trigger alone, or the state's end)
    Greater,  // float or int parameter above threshold
    Less,     // below threshold
    True,     // bool parameter set
    False,    // bool parameter clear
};

struct AnimatorState {
    std::string name;
    int32_t layer = 0;
    float length = 1.0f;  // seconds of one play at speed 1
    float speed = 1.0f;
    bool loop = true;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("layer", layer);
        v("length", length);
        v("speed", speed);
        v("loop", loop);
    }
};

// from empty means from any state. With neither a trigger nor a condition it
// fires when the current state has played once through.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string parameter;
    AnimatorCondition condition = AnimatorCondition::None;
    float threshold = 0;
    float duration = 0.25f;
    template <class V>
    void Fields(V& v) {
        v("from", from);
        v("to", to);
        v("trigger", trigger);
        v("parameter", parameter);
        v("condition", condition);
        v("threshold", threshold);
        v("duration", duration);
    }
};

struct AnimatorStateInfo {
    std::string name;          // empty: the layer has no state
    float normalizedTime = 0;  // plays completed, counting the current one's fraction
    float length = 0;
    bool loop = true;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator final : public Component {
public:
    // The first state listed on a layer is where that layer starts.
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // Starting weights; their number is the number of layers (at least one).
    // Without any, layer 0 starts at 1.
    std::vector<float> layerWeights;
    float speed = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("states", states);
        v("transitions", transitions);
        v("layerWeights", layerWeights);
        v("speed", speed);
    }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Whether the trigger is set and not yet used.
    bool GetTrigger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Writing a layer past the last adds layers up to it (at weight 0); weights
    // are kept in [0, 1].
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Jumps to a state at once (layer -1: the layer the state is listed on).
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
    // Fades from the current state to another over duration seconds.
    void CrossFade(const std::string& state, float duration, int layer = -1);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // 0 at the start of a cross-fade, 1 at its end; 0 when none runs.
    float TransitionProgress(int layer) const;

    // Steps the layers by dt seconds; Update calls it with the frame time.
    void Step(float dt);

    void Awake() override;
    void Update() override;

private:
    enum class ParamType { Float, Int, Bool, Trigger };
    struct Param {
        std::string name;
        ParamType type = ParamType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;  // index into states
        float time = 0;  // seconds into it
    };
    struct Layer {
        float weight = 0;
        Playing current, next;
        bool fading = false;
        float fadeTime = 0, fadeDuration = 0;
    };

    Param& Write(const std::string& name, ParamType type);
    const Param* Read(const std::string& name) const;
    int FindState(const std::string& name, int layer) const;
    AnimatorStateInfo Info(const Playing& p) const;
    bool Holds(const AnimatorTransition& t, const Layer& layer) const;
    void StartFade(Layer& layer, int state, float duration);
    void EnsureLayers();
    Layer* LayerAt(int layer, const char* what);

    std::vector<Param> params_;
    std::vector<Layer> layers_;
    bool initialised_ = false;
    bool warnedLayer_ = false;
};

}  // namespace engine

COPTERS_ENUM(engine::AnimatorCondition, "None", "Greater", "Less", "True", "False");
