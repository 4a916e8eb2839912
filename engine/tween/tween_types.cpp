/*
 * Ties the name TweenAnimation to its component class in the type registry.
 */
#include "engine/tween/tween_types.h"

#include "engine/core/type_registry.h"
#include "engine/tween/tween_animation.h"

namespace engine {

void RegisterTweenTypes() { TypeRegistry::RegisterComponent<TweenAnimation>("TweenAnimation"); }

}  // namespace engine
