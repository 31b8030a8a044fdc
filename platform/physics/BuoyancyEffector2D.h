#pragma once

#include "platform/core/Component.h"
#include "platform/physics/BuoyancyEffector2DDef.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform
{

// Makes the box collider of its object a fluid. In every physics tick each dynamic body whose
// (non-trigger) collider overlaps that box is pushed against gravity by density x submerged area x
// |gravity| (kilograms per square world unit x square world units x world units / s^2), at the
// centroid of the part of its box below the surface line; its velocity and turn are damped by the
// drags below, in proportion to the submerged share of its box. The collider itself becomes a
// sensor, so that bodies enter the fluid. Its settings may be given to AddComponent
// (BuoyancyEffector2DDef) or set at any time: each tick reads them as they are.
//
// The lift grows with depth like a spring as stiff as density x |gravity| x the width at the
// water line; for a light body in a dense fluid that spring is too stiff for an explicit step
// (the body gains energy at every bounce and flies off). So the vertical motion of each floating
// body, together with the bodies welded to it, is integrated implicitly against that spring: at
// rest the lift is exactly the weight of the displaced fluid, in motion it is damped like a
// backward-Euler spring.
class BuoyancyEffector2D : public Component
{
public:
    explicit BuoyancyEffector2D(const BuoyancyEffector2DDef& def = {});

    // Height of the surface above the collider's centre, in the object's local units.
    float SurfaceLevel() const { return _surfaceLevel; }
    void SetSurfaceLevel(float level) { _surfaceLevel = level; }
    // Kilograms per square world unit.
    float Density() const { return _density; }
    void SetDensity(float density) { _density = density; }
    // In 1/s, like Rigidbody2D's drags, for a body wholly under the surface.
    float LinearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag) { _linearDrag = drag; }
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag) { _angularDrag = drag; }

    // The world height of the surface line now (the collider's centre when there is no
    // collider), in world units.
    float SurfaceY() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // Applies the buoyancy and the drag for one step of `seconds`.
    void Apply(float seconds);
    void Settle(const PhysicsWorld::Lift& lift, float seconds, float gravity) const;

    PhysicsWorld* _world = nullptr;
    float _surfaceLevel = 0.0f; // local units
    float _density = 1.0f;      // kilograms per square world unit
    float _linearDrag = 1.0f;   // 1/s
    float _angularDrag = 1.0f;  // 1/s
};

} // namespace Platform
