/*
 * Ties the content names "Spline" and "SplineFollower" to their component classes in the
 * TypeRegistry.
 */
#include "engine/spline/spline_types.h"

#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"

namespace engine {

void RegisterSplineTypes() {
    TypeRegistry::RegisterComponent<Spline>("Spline");
    TypeRegistry::RegisterComponent<SplineFollower>("SplineFollower");
}

}  // namespace engine
