#pragma once
// ObstacleParent: a group of alternative obstacles, switched off in the
// layout; one of them, drawn at random, is switched on for the run.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

class ObstacleParent : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> objs;

    template <class V>
    void Fields(V& v) {
        v("objs", objs);
    }

    void Start() override;
};
