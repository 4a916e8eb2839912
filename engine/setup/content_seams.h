#pragma once
// Connects the content loader to the modules it knows nothing about: layouts
// build their tracks with the spline module, and the layer table from
// physics.json goes to the physics module. The program and whole-game tests call it.
namespace engine {
void InstallContentSeams();
}  // namespace engine
