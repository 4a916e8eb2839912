#pragma once
// LoadingCS: the loading screen's label, which also starts loading the game scene.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

class LoadingCS : public engine::Component {
public:
    engine::Ref<engine::Text> loadText;

    void Start() override;
    engine::Routine TextRoutine();
};
