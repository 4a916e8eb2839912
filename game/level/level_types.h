#pragma once
// Registers the level controller, which sets a level up from every other folder.
void RegisterLevelTypes();
