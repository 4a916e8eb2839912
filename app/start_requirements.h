#pragma once
// What the program needs of a content folder beyond the content rules: the
// scenes it starts from. Checked both by --check-content and before a start,
// so content that checks clean also starts.
#include <filesystem>

#include "engine/content/content_loader.h"

// Adds an error to result when build.json is missing, lists fewer than the
// two scenes the game runs, or lists them in another order: 0, the loading
// screen started first (it has the LoadingCS), and 1, the game scene that the
// loading screen and every level load (it has the LevelController).
void CheckStartRequirements(const std::filesystem::path& contentDir, engine::ContentCheckResult& result);
