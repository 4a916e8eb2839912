#pragma once
// ObstacleDetector: an obstacle on the track. It destroys the first copter that
// flies into its volume and lets every later one through.
#include "engine/core/component.h"

class ObstacleDetector : public engine::Component {
public:
    // Set once the obstacle has taken its copter.
    bool enter = false;

    template <class V>
    void Fields(V& v) {
        v("enter", enter);
    }

    void OnTriggerEnter(engine::Collider& other) override;
};
