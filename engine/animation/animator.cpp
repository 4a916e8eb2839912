/*
 * Plays named states on independent layers and fades between them. Each layer holds a current
 * state and, during a fade, a next one, both as indices into states with a negative index for
 * none, so that list must not be reordered once playback is set up. Game code writes parameters;
 * every frame Update calls Step, which tests the transitions against them, starts fades and moves
 * the clocks on. Play and CrossFade change the same layers directly. Only state, time and weight
 * are tracked here; no pose is computed.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Animator::Awake() { EnsureLayers(); }

// Runs once, from Awake or from the first call that needs layers, whichever comes sooner. Later
// edits to layerWeights are not picked up.
void Animator::EnsureLayers() {
    if (initialised_) return;
    initialised_ = true;
    // There is at least one layer, and enough for every weight and every state. With no weights
    // and states on layers 0 and 2 the count is 3, and the weights become 1, 0, 0.
    size_t count = std::max<size_t>(layerWeights.size(), 1);
    for (const AnimatorState& s : states)
        if (s.layer >= 0) count = std::max(count, static_cast<size_t>(s.layer) + 1);
    layers_.assign(count, Layer{});
    for (size_t i = 0; i < count; ++i)
        layers_[i].weight = i < layerWeights.size() ? Mathf::Clamp01(layerWeights[i]) : (i == 0 ? 1.0f : 0.0f);
    // The first state listed for a layer becomes its starting state. A layer without states keeps
    // a negative index, and Step passes over it.
    for (size_t si = 0; si < states.size(); ++si) {
        int l = states[si].layer;
        if (l >= 0 && layers_[static_cast<size_t>(l)].current.state < 0)
            layers_[static_cast<size_t>(l)].current.state = static_cast<int>(si);
    }
}

// ------------------------------------------------------------------ parameters

Animator::Param& Animator::Write(const std::string& name, ParamType type) {
    // Finds the parameter or adds it, and gives it the type of the latest write. The returned
    // reference holds only until another parameter is added.
    for (Param& p : params_)
        if (p.name == name) {
            // The other value fields stay as they were, so the getters go by the type: after
            // SetFloat 2.5 and SetInteger 3, GetFloat gives 3.
            p.type = type;
            return p;
        }
    params_.push_back(Param{name, type});
    return params_.back();
}

const Animator::Param* Animator::Read(const std::string& name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::SetFloat(const std::string& name, float value) { Write(name, ParamType::Float).f = value; }
// Int parameters are converted, so Greater and Less conditions work on them too. An unknown name
// reads as 0.
float Animator::GetFloat(const std::string& name) const {
    const Param* p = Read(name);
    return p ? (p->type == ParamType::Int ? static_cast<float>(p->i) : p->f) : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) { Write(name, ParamType::Int).i = value; }
// A float is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
int Animator::GetInteger(const std::string& name) const {
    const Param* p = Read(name);
    return p ? (p->type == ParamType::Float ? static_cast<int>(p->f) : p->i) : 0;
}
void Animator::SetBool(const std::string& name, bool value) { Write(name, ParamType::Bool).b = value; }
// The type is not checked, so a trigger that is set also reads as true.
bool Animator::GetBool(const std::string& name) const {
    const Param* p = Read(name);
    return p && p->b;
}
// Stays set until a transition that uses it fires in Step, or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& name) { Write(name, ParamType::Trigger).b = true; }
void Animator::ResetTrigger(const std::string& name) { Write(name, ParamType::Trigger).b = false; }
bool Animator::GetTrigger(const std::string& name) const {
    const Param* p = Read(name);
    return p && p->type == ParamType::Trigger && p->b;
}
bool Animator::HasParameter(const std::string& name) const { return Read(name) != nullptr; }

// ---------------------------------------------------------------------- layers

Animator::Layer* Animator::LayerAt(int layer, const char* what) {
    EnsureLayers();
    // A negative layer is warned about once per animator and yields null, which callers must
    // check.
    if (layer < 0) {
        if (!warnedLayer_) {
            warnedLayer_ = true;
            Log::Warning("Animator on '" + gameObject()->Name() + "': " + what + " on layer " + std::to_string(layer) +
                         ", which cannot exist; layers count from 0");
        }
        return nullptr;
    }
    // A layer beyond the end is created on demand. Growing may move the whole array, so a Layer
    // pointer from an earlier call must not be kept.
    if (static_cast<size_t>(layer) >= layers_.size()) layers_.resize(static_cast<size_t>(layer) + 1);
    return &layers_[static_cast<size_t>(layer)];
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (Layer* l = LayerAt(layer, "SetLayerWeight")) l->weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0) return 0.0f;
    // This const method cannot build the layers, so it repeats the rule of EnsureLayers.
    if (!initialised_) {
        // Not set up yet: what the content says it starts with.
        size_t i = static_cast<size_t>(layer);
        return i < layerWeights.size() ? Mathf::Clamp01(layerWeights[i]) : (layer == 0 ? 1.0f : 0.0f);
    }
    return static_cast<size_t>(layer) < layers_.size() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

// ---------------------------------------------------------------------- states

int Animator::FindState(const std::string& name, int layer) const {
    // A negative layer matches any layer, and the first match in list order wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name && (layer < 0 || states[i].layer == layer)) return static_cast<int>(i);
    return -1;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    int si = FindState(state, layer);
    if (si < 0) {
        Log::Warning("Animator on '" + gameObject()->Name() + "': no state named '" + state + "'" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    // The state's own layer is used, since the argument may be negative, meaning any.
    Layer* l = LayerAt(states[static_cast<size_t>(si)].layer, "Play");
    if (!l) return;
    // Cuts straight to the state and drops a running fade. A normalizedTime of 0.5 in a 2 s state
    // starts at 1 s.
    l->current = {si, normalizedTime * states[static_cast<size_t>(si)].length};
    l->fading = false;
    l->next = {};
}

void Animator::StartFade(Layer& l, int state, float duration) {
    // With no duration, or nothing to fade from, the change is immediate. A fade therefore has a
    // duration above zero, which TransitionProgress divides by.
    if (duration <= 0.0f || l.current.state < 0) {
        l.current = {state, 0};
        l.fading = false;
        l.next = {};
        return;
    }
    // Called during a fade, this replaces the target and starts the fade over; the current state
    // keeps its clock.
    l.next = {state, 0};
    l.fading = true;
    l.fadeTime = 0;
    l.fadeDuration = duration;
}

void Animator::CrossFade(const std::string& state, float duration, int layer) {
    int si = FindState(state, layer);
    if (si < 0) {
        Log::Warning("Animator on '" + gameObject()->Name() + "': no state named '" + state + "' to cross-fade to");
        return;
    }
    if (Layer* l = LayerAt(states[static_cast<size_t>(si)].layer, "CrossFade")) StartFade(*l, si, duration);
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorState& s = states[static_cast<size_t>(p.state)];
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    // A state without length counts as finished. Looping states keep counting past 1, so 5 s into
    // a 2 s loop gives 2.5, while others stop at 1.
    float n = s.length > 0.0f ? p.time / s.length : 1.0f;
    info.normalizedTime = s.loop ? n : std::min(n, 1.0f);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // Unlike the setters this does not create layers, so before setup it returns an empty info.
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    return Info(layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return l.fading ? Info(l.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size() && layers_[static_cast<size_t>(layer)].fading;
}

float Animator::TransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return Mathf::Clamp01(l.fadeTime / l.fadeDuration);
}

bool Animator::Holds(const AnimatorTransition& t, const Layer& l) const {
    // The trigger and the condition must both pass; a trigger with condition None fires as soon as
    // it is set. The trigger is only read here, and Step clears it.
    if (!t.trigger.empty() && !GetTrigger(t.trigger)) return false;
    switch (t.condition) {
        case AnimatorCondition::Greater:
            if (!(GetFloat(t.parameter) > t.threshold)) return false;
            break;
        case AnimatorCondition::Less:
            if (!(GetFloat(t.parameter) < t.threshold)) return false;
            break;
        case AnimatorCondition::True:
            if (!GetBool(t.parameter)) return false;
            break;
        case AnimatorCondition::False:
            if (GetBool(t.parameter)) return false;
            break;
        case AnimatorCondition::None:
            if (t.trigger.empty()) {
                // Neither trigger nor test: leave once the state has played through.
                const AnimatorState& s = states[static_cast<size_t>(l.current.state)];
                // The clock is never wrapped, so a looping state also leaves after its first pass.
                // A state of zero length can leave at once.
                if (s.length > 0.0f && l.current.time < s.length) return false;
            }
            break;
    }
    return true;
}

void Animator::Step(float dt) {
    EnsureLayers();
    for (size_t li = 0; li < layers_.size(); ++li) {
        Layer& l = layers_[li];
        if (l.current.state < 0) continue;
        // No transition is tested during a fade, so a trigger set meanwhile waits until the fade
        // is over.
        if (!l.fading) {
            const std::string& currentName = states[static_cast<size_t>(l.current.state)].name;
            // List order is priority: the first transition that holds is taken and the rest are
            // left for later steps.
            for (const AnimatorTransition& t : transitions) {
                // One list serves all layers; a transition applies to a layer only if its target
                // state exists there.
                int to = FindState(t.to, static_cast<int>(li));
                if (to < 0) continue;
                if (!t.from.empty() && t.from != currentName) continue;
                // An empty from means any state. Without this check such a transition could keep
                // fading into the state already playing; with a trigger, restarting it is allowed.
                if (t.from.empty() && to == l.current.state && t.trigger.empty()) continue;
                if (!Holds(t, l)) continue;
                // Cleared at once, so a higher layer tested later in the same step no longer sees
                // it.
                if (!t.trigger.empty()) ResetTrigger(t.trigger);
                StartFade(l, to, t.duration);
                break;
            }
        }
        float step = dt * speed;
        l.current.time += step * states[static_cast<size_t>(l.current.state)].speed;
        if (l.fading) {
            l.next.time += step * states[static_cast<size_t>(l.next.state)].speed;
            // Fades run on unscaled dt, whereas state clocks follow speed. At speed 2 a 0.25 s
            // fade still takes 0.25 s, while a state with speed 1 advances 0.5 s.
            l.fadeTime += dt;
            if (l.fadeTime >= l.fadeDuration) {
                // The next state brings its clock along, so it carries on from where the fade took
                // it instead of restarting.
                l.current = l.next;
                l.next = {};
                l.fading = false;
            }
        }
    }
}

void Animator::Update() { Step(Time::deltaTime()); }

}  // namespace engine
