#pragma once
// LevelController: copies the layout of the current level into the scene and
// hooks the player's steering controller, the base and the progress bar to
// that layout's track.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/spline/spline_follower.h"
#include "game/flow/layout_list.h"
#include "game/flow/level_progress.h"
#include "game/squad/controller.h"

class LevelController : public engine::Component, public LayoutList {
public:
    int32_t LayoutCount() const override { return static_cast<int32_t>(levels.size()); }

    // One track follower per layout, indexed by the layout number.
    std::vector<engine::Ref<engine::SplineFollower>> spline;
    // One layout template per layout number; its root carries the track.
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<Controllers::Controller> player;
    // The base; its object carries the follower that stands it on the track.
    engine::Ref<engine::Transform> meta;
    engine::Ref<LevelProgress> progress;

    template <class V>
    void Fields(V& v) {
        v("spline", spline);
        v("levels", levels);
        v("player", player);
        v("meta", meta);
        v("progress", progress);
    }

    void Start() override;
};
