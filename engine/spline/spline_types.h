#pragma once
// Registers the track types for content: Spline, SplineFollower.
namespace engine {
void RegisterSplineTypes();
}
