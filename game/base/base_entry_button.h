#pragma once
// BaseEntryButton: the choose panel's "BASE": a click puts the panel away and
// starts the squad's arrival at the base.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "game/base/meta_controller.h"

class BaseEntryButton : public engine::Component {
public:
    engine::Ref<engine::Button> _button;
    // Found in the scene when not set.
    engine::Ref<MetaController> meta;

    template <class V>
    void Fields(V& v) {
        v("meta", meta);
    }

    void Start() override;
    void OnClick();
};
