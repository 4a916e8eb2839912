#pragma once
// Registers the animation types for content: Animator, ProceduralWalk.
namespace engine {
void RegisterAnimationTypes();
}
