#pragma once
// What the program needs of a content folder beyond the content rules: the
// scenes it starts from. Checked both by --check-content and before a start,
// so content that checks clean also starts.
#include <filesystem>

#include "engine/content/content_loader.h"

// Adds an error to result when build.json is missing or lists fewer than the
// two scenes the game runs: 0, the loading screen started first, and 1, the
// game scene that the loading screen and every level load.
void CheckStartRequirements(const std::filesystem::path& contentDir, engine::ContentCheckResult& result);
