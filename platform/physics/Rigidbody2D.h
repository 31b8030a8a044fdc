#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

#include <cstdint>
#include <vector>

class b2Body;

namespace Platform
{

class FixedJoint2D;
class PhysicsWorld;

// A 2D rigid body on a Box2D body of the engine's PhysicsWorld. Units are the world's: metres are
// world units, masses kilograms, forces kg * world units / s^2, angles degrees. The body is made
// when the component is first enabled, disabled while the object is inactive and removed when
// the object is destroyed; the settings may be given before that. The box colliders at or below
// its object (up to the next body) are its fixtures; the mass is the one set here, spread over
// them for the rotational inertia.
class Rigidbody2D : public Component
{
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    enum class BodyType
    {
        Dynamic,
        Kinematic,
        Static,
    };

    // A mass of zero or less becomes this: Box2D would turn it into 1.
    static constexpr float MinMass = 0.0001f;

    BodyType Type() const { return _type; }
    void SetType(BodyType type);
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // Box2D's damping, in 1/s: each step scales the velocity by 1 / (1 + step * drag).
    float LinearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool FixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool fixed);

    // World units per second. Box2D moves a body at most 2 world units a step (100 per second).
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // A continuous force through the centre of mass: forces add up until the next physics tick,
    // which applies them for its step and clears them. Dynamic bodies only; dropped while the
    // object is inactive.
    void AddForce(Vec2 force);

    // The Box2D body once made, else null.
    b2Body* Body() const { return _body; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class FixedJoint2D;

    // The joints connected to this body let go of it (it is going).
    void ReleaseJoints();
    // Box2D recomputes the mass from the fixtures whenever they or the body type change.
    void ApplyMass();
    void WakeUp();

    PhysicsWorld* _world = nullptr;
    b2Body* _body = nullptr; // owned by the world
    BodyType _type = BodyType::Dynamic;
    float _mass = 1.0f;
    float _gravityScale = 1.0f;
    float _linearDrag = 0.0f;
    float _angularDrag = 0.05f;
    bool _fixedRotation = false;
    Vec2 _velocity;                              // kept here until the body is made
    float _angularVelocity = 0.0f;               // degrees per second, likewise
    Vec2 _force;                                 // added since the last tick
    std::uint64_t _syncedVersion = 0;            // the object's TransformVersion after the last push or pull
    Vec2 _pulledPosition;                        // the body's pose as last written to the transform
    float _pulledAngle = 0.0f;                   // radians
    std::vector<FixedJoint2D*> _connectedJoints; // the joints whose connected body this is
};

} // namespace Platform
