#pragma once
// Input: this frame's pointer and keys, as game code asks for them. The
// pointer is the mouse or the first finger; positions are screen pixels with
// the origin at the bottom left. Everything reads false or zero when no
// InputSystem exists (tools, bare tests).
#include "engine/input/key.h"
#include "engine/math/math.h"

namespace engine {

class Input {
public:
    // Button 0 is the pointer; other buttons never report.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);

    static bool PointerDown();  // went down this frame
    static bool PointerHeld();  // down now (also on the frame it went down)
    static bool PointerUp();    // went up this frame
    static Vec2 pointerPosition();
    // The same position as (x, y, 0), for screen-to-viewport conversions.
    static Vec3 mousePosition();
    // Fingers down: 0 or 1 (a mouse pointer counts none).
    static int touchCount();

    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKey(Key key);      // held
    static bool GetKeyUp(Key key);    // went up this frame
    static bool anyKeyDown();
};

}  // namespace engine
