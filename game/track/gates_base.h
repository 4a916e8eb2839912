#pragma once
// GatesBase: a gate on the track. It draws its effect when the level is set up,
// shows it with its labels and icon, and hands it to the squad whenever the
// squad's detector passes through its volume.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/scene/mesh_renderer.h"
#include "engine/render/scene/sprite_renderer.h"
#include "engine/ui/world_text.h"
#include "game/flow/collision_listener.h"
#include "game/shared/increasing.h"

namespace Collectible {

class GatesBase : public engine::Component {
public:
    GatesType _gatesType = GatesType::Good;
    Collectible::IncreaceType _increaceType = Collectible::IncreaceType::ShootSpeed;
    engine::Ref<CollisionListener> _listener;
    // The warning material of bad gates, by its name in the material library.
    std::string badMaterial;
    engine::Ref<engine::SpriteRenderer> showImage;
    // Icons for DoubleShot, IncrementCopterCount, IncrementCopterRank and SpreadShot, in this order.
    std::vector<std::string> sprites;
    engine::Ref<engine::WorldText> _bonusText;
    // The name label; also the source of the popup.
    engine::Ref<engine::WorldText> _descriptionText;
    int32_t multiply = 0;
    std::vector<engine::Ref<engine::MeshRenderer>> modelToChange;
    // The amounts a gate draws from, both ends included: fire-rate steps and copters.
    int32_t _fireRateMin = 1;
    int32_t _fireRateMax = 5;
    int32_t _copterCountMin = 1;
    int32_t _copterCountMax = 2;
    // A good gate that gives what its template's _increaceType says instead of
    // drawing its effect, so a layout can promise copters where it needs them.
    bool _keepIncreaceType = false;

    template <class V>
    void Fields(V& v) {
        v("_gatesType", _gatesType);
        v("_increaceType", _increaceType);
        v("_listener", _listener);
        v("badMaterial", badMaterial);
        v("showImage", showImage);
        v("sprites", sprites);
        v("_bonusText", _bonusText);
        v("_descriptionText", _descriptionText);
        v("multiply", multiply);
        v("modelToChange", modelToChange);
        v("_fireRateMin", _fireRateMin);
        v("_fireRateMax", _fireRateMax);
        v("_copterCountMin", _copterCountMin);
        v("_copterCountMax", _copterCountMax);
        v("_keepIncreaceType", _keepIncreaceType);
    }

    void Start() override;
    void Collect(engine::Collider& col);
    void VisualizeBonus();
    void Hide();

    // What the rising popup reads for this gate.
    std::string PopupText() const;
};

}  // namespace Collectible
