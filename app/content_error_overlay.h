#pragma once
// The content checker's messages drawn over the running game, for a designer
// whose saved content file broke: the old content keeps running underneath,
// and the overlay goes with the next scene (a good reload, a restart).
#include <string>

namespace engine {
class Scene;
}

// Puts the report's first lines on a canvas above every other in scene,
// replacing an overlay shown before.
void ShowContentErrors(engine::Scene& scene, const std::string& report);
// The text the overlay shows now; empty when there is none in scene.
std::string ShownContentErrors(engine::Scene& scene);
