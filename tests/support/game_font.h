#pragma once
// The font the game ships inside its content folder, for tests that draw or measure text.
#include <string>

#include "engine/render/cpu/font.h"

inline std::string GameFontPath() { return std::string(COPTERS_SOURCE_DIR) + "/content/" + engine::Font::kContentFile; }
