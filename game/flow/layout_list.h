#pragma once
// LayoutList: what the level state asks of the scene's level set-up, which sits
// above it: how many layouts the content lists. The level controller gives it.
#include <cstdint>

class LayoutList {
public:
    virtual ~LayoutList() = default;
    // The number of layouts a level can show; 0 when none is listed.
    virtual int32_t LayoutCount() const = 0;
};
