#pragma once
// Registers the tween module's component types for content: TweenAnimation.
namespace engine {
void RegisterTweenTypes();
}
