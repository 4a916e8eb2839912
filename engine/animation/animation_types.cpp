/*
 * Hands TypeRegistry both animation components under string names that do not follow a class
 * rename.
 */
#include "engine/animation/animation_types.h"

#include "engine/animation/animator.h"
#include "engine/animation/procedural_walk.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry::RegisterComponent<Animator>("Animator");
    TypeRegistry::RegisterComponent<ProceduralWalk>("ProceduralWalk");
}

}  // namespace engine
