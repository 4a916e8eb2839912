#pragma once
// Changes the game scene's scenery (water and buildings) by level number.
#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"

// Levels from _first to _last (both included) show the buildings instead of the water.
struct BuildingBand {
    int32_t _first = 0;
    int32_t _last = 0;

    template <class V>
    void Fields(V& v) {
        v("_first", _first);
        v("_last", _last);
    }
};

class EnviromentController : public engine::Component {
public:
    engine::Ref<engine::GameObject> _water;
    engine::Ref<engine::GameObject> BUILDINGS;
    // The building bands; the third starts at 32, not 27.
    std::vector<BuildingBand> _buildingBands = {{7, 11}, {17, 21}, {32, 36}};

    template <class V>
    void Fields(V& v) {
        v("_water", _water);
        v("BUILDINGS", BUILDINGS);
        v("_buildingBands", _buildingBands);
    }

    void Start() override;

    bool HasBuildings(int passedLevel) const;
};
