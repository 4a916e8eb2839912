#pragma once
// LevelProgress: the run screen's level numbers and the bar that fills as the
// squad travels along the level's track.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class LevelProgress : public engine::Component {
public:
    // Entry i shows the level number plus i.
    std::vector<engine::Ref<engine::Text>> leveltext;
    engine::Ref<engine::Image> fillImage;
    // The squad's track follower; the level controller sets it.
    engine::Ref<engine::SplineFollower> currentSpline;

    template <class V>
    void Fields(V& v) {
        v("leveltext", leveltext);
        v("fillImage", fillImage);
        v("currentSpline", currentSpline);
    }

    void Start() override;
    void FIll(float emount);
    engine::Routine FillRoutine();

    // How far a follower has come from start toward the end of its track in the
    // direction it travels: 0 at start, 1 at that end.
    static float Progress(float start, float current, float end);
    // The track position the follower travels toward.
    static float EndPosition(const engine::SplineFollower& follower);
};
