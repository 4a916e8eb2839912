#pragma once
// UpgradeStartPoint: the base's landing point. The copters fly to it, and its
// object becomes the walking carrier with the kept copter as its body.
#include "engine/core/component.h"

class UpgradeStartPoint : public engine::Component {
public:
    template <class V>
    void Fields(V&) {}
};
