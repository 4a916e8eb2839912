#pragma once
// Walks the base's carrier with the on-screen stick, as a finger would, on the
// whole content: pressed at the screen's middle and dragged toward the target.
#include <functional>

#include "engine/math/math.h"
#include "game/base/upgradable_player.h"
#include "tests/game/flow/content_world.h"

namespace copters_test {

// Walks the carrier to a world point, then lets go. afterPress runs once the
// first press has been stepped, for a test that looks at the stick itself.
inline void WalkCarrierTo(ContentWorld& c, UpgradablePlayer* carrier, engine::Vec3 target,
                          const std::function<void(engine::Vec2 pressedAt)>& afterPress = nullptr) {
    const engine::Vec2 centre{540, 960};
    c.input.scripted().Press(centre);
    c.w.Step();
    if (afterPress) afterPress(centre);
    for (int i = 0; i < 900; ++i) {
        engine::Vec3 d = target - carrier->transform()->position();
        d.y = 0;
        if (engine::Vectors::Magnitude(d) < 0.3f) break;
        const engine::Vec3 n = engine::Vectors::Normalized(d);
        c.input.scripted().Drag(centre + engine::Vec2(n.x, n.z) * 120.0f);
        c.w.Step();
    }
    c.input.scripted().Release();
    c.w.Step();
}

}  // namespace copters_test
