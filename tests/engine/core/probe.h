/*
 * Each probe writes its tag and the name of the call to one list shared by all probes, so the list
 * shows the order in which the engine made the calls. The onStart, onUpdate and onDestroy hooks
 * run after their entry is written, so whatever they log or set off comes behind it. Nothing here
 * empties the list; that is left to the tests.
 */
#pragma once
// A component that records every lifecycle call, so frame order is a fact.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace enginetest {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

class Probe : public engine::Component {
public:
    std::string tag = "p";
    engine::Ref<engine::GameObject> other;
    engine::Ref<Probe> otherProbe;
    int32_t number = 0;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDestroy;
    std::function<void(Probe&)> onStart;

    // The hooks are not visited, so code that works through Fields does not see them.
    template <class V>
    void Fields(V& v) {
        v("tag", tag);
        v("other", other);
        v("otherProbe", otherProbe);
        v("number", number);
    }

    void Awake() override { Calls().push_back(tag + ".Awake"); }
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void Start() override {
        Calls().push_back(tag + ".Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Calls().push_back(tag + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override { Calls().push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { Calls().push_back(tag + ".LateUpdate"); }
    void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
    void OnDestroy() override {
        Calls().push_back(tag + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

// A probe whose ticks only change what is drawn.
class DrawingProbe : public Probe {
public:
    // While the engine draws no frames, such a probe still gets Awake, OnEnable and Start but no
    // ticks.
    static constexpr bool kOnlyChangesDrawing = true;
};

// Runs again with every AddProbe, so registering a type repeatedly has to be accepted.
inline void RegisterProbe() {
    engine::TypeRegistry::RegisterComponent<Probe>("Probe");
    engine::TypeRegistry::RegisterComponent<DrawingProbe>("DrawingProbe");
}

template <class P = Probe>
// NOLINTNEXTLINE(performance-unnecessary-value-param): moved into the probe; the check misses it through P.
inline P* AddProbe(engine::GameObject* go, std::string tag) {
    RegisterProbe();
    // On an active object outside a build, Awake and OnEnable run in here and are logged under the
    // default tag.
    auto* p = go->AddComponent<P>();
    p->tag = std::move(tag);
    return p;
}

}  // namespace enginetest
