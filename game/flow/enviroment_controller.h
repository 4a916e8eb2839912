#pragma once
// Changes the game scene's scenery (water and buildings) by level number.
#include "engine/core/game_object.h"

class EnviromentController : public engine::Component {
public:
    engine::Ref<engine::GameObject> _water;
    engine::Ref<engine::GameObject> BUILDINGS;

    template <class V>
    void Fields(V& v) {
        v("_water", _water);
        v("BUILDINGS", BUILDINGS);
    }

    void Start() override;

    // The building bands; the third starts at 32, not 27.
    static bool HasBuildings(int passedLevel);
};
