#pragma once
// StackVisualUI: the number over a copter (its value, 2 to the power rank + 1)
// or over an attacker (its health, turned toward the camera).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/world_text.h"

class Copter;

class StackVisualUI : public engine::Component {
public:
    static constexpr bool kOnlyChangesDrawing = true;  // see TypeInfo
    engine::Ref<Copter> copter;
    engine::Ref<engine::WorldText> _viewText;
    // Health labels turn toward the camera every frame; rank labels do not.
    bool needLook = false;

    template <class V>
    void Fields(V& v) {
        v("_viewText", _viewText);
        v("needLook", needLook);
    }

    void Start() override;
    void Update() override;
    void ShowHealth(int32_t health);

    // The value a copter of this rank is worth: 2 to the power rank + 1.
    static int64_t ValueOfRank(int32_t rank);

private:
    void SetText(const std::string& text);
};
