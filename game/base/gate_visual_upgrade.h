#pragma once
// GateVisualUpgrade: marks the art of an upgrade gate; no behaviour.
#include "engine/core/component.h"

class GateVisualUpgrade : public engine::Component {
public:
    template <class V>
    void Fields(V&) {}
};
