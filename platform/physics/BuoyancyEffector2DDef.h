#pragma once

namespace Platform
{

// The fluid a BuoyancyEffector2D starts with, given to
// AddComponent<BuoyancyEffector2D>(BuoyancyEffector2DDef{...}).
struct BuoyancyEffector2DDef
{
    float surfaceLevel = 0.0f; // height of the surface above the collider's centre, local units
    float density = 1.0f;      // kilograms per square world unit
    float linearDrag = 1.0f;   // 1/s, like Rigidbody2D's, for a body wholly under the surface
    float angularDrag = 1.0f;  // 1/s, likewise for the turn
};

} // namespace Platform
