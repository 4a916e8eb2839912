#pragma once
// Controller: the player's object on the track. It waits for the tap that
// starts the run, then places the steered mover at an offset that follows the
// drag, within fixed bounds. Purely positional: no rotation, no inertia.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/math.h"
#include "engine/spline/spline_follower.h"
#include "game/squad/wave_starter.h"

class CopterStacking;

namespace Controllers {

class Controller : public engine::Component {
public:
    // The enemy spawner, told to start its waves when the run starts.
    engine::Ref<WaveStarter> spawner;
    // How far the mover goes (parent units) for a drag across the whole screen width.
    float bottomMoveSpeed = 0.0f;
    engine::Ref<engine::SplineFollower> PlayerSplines;
    // Bounds of the mover's local x, and also of its local z.
    float boundLeft = 0.0f;
    float boundRight = 0.0f;
    engine::Ref<engine::Transform> _bottomMover;
    // Mirrors the mover's sideways offset.
    engine::Ref<engine::Transform> _looker;
    float maxSpeed = 5.0f;
    engine::Ref<CopterStacking> copterStacking;
    bool _gameStart = false;
    // Viewport position of the pointer at the last press.
    engine::Vec3 firstTouch{0.0f};
    // The mover's local position at the last press.
    engine::Vec3 startPos{0.0f};

    template <class V>
    void Fields(V& v) {
        v("spawner", spawner);
        v("bottomMoveSpeed", bottomMoveSpeed);
        v("PlayerSplines", PlayerSplines);
        v("boundLeft", boundLeft);
        v("boundRight", boundRight);
        v("_bottomMover", _bottomMover);
        v("_looker", _looker);
        v("maxSpeed", maxSpeed);
        v("copterStacking", copterStacking);
        v("_gameStart", _gameStart);
    }

    void Start() override;
    void Update() override;

    static bool IsPointerOverUIObject();
    // Ends the run as lost; nothing in the game calls it (an emptied squad loses through the squad).
    void Loose();

    engine::Routine WaitForTap();

private:
    void RecordPress();
    // Tells spawner to start its waves.
    void StartSpawner();
    static engine::Vec3 PointerViewport();
};

}  // namespace Controllers
