#pragma once
// Hexagon: one floor tile of an upgrade zone. It takes the zone's colour
// (popping up when the zone opens) and drops the money pickups of the zone.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/scene/mesh_renderer.h"
#include "game/track/money.h"

class Hexagon : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;
    // A group of pickups dropped by a free-money zone.
    engine::Ref<engine::Transform> money;
    // One pickup, dropped four times when the zone opens.
    engine::Ref<Money> moneyTemplate;
    // What each dropped pickup pays.
    int32_t cost = 4;
    // The world scale a dropped pickup's coin is drawn at (0: as its own scale
    // and the tile's make it). The pickup itself keeps its scale and reach.
    float pickupWorldScale = 0.0f;

    static constexpr const char* kColorProperty = "_BaseColor";

    template <class V>
    void Fields(V& v) {
        v("money", money);
        v("moneyTemplate", moneyTemplate);
        v("cost", cost);
        v("pickupWorldScale", pickupWorldScale);
    }

    void Awake() override;

    // enabling false: the colour at once; true: after delay, a pop and a short colour tween.
    void SetColor(const engine::Color& col, bool enabling, float delay);
    void SpawnMoney();
    void InitZeroMoney();

private:
    void DrawAtWorldScale(engine::GameObject& dropped) const;
};
