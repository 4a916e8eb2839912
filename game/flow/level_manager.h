#pragma once
// LevelManager: holds the level counters for the whole process.
#include <cstdint>

#include "engine/core/component.h"

class LevelManager : public engine::Component {
public:
    // Index of the layout to show, 0 to 9; also the index into every per-level list.
    static inline int32_t _numberOfLevel = 0;
    // The level number as the player sees it, counting from 1.
    static inline int32_t _passedLevel = 1;
};
