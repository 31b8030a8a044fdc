#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2DDef.h"

#include <vector>

namespace Platform
{

class FixedJoint2D;

// A 2D rigid body of the engine's PhysicsWorld. World units throughout: positions and lengths in
// world units, masses in kilograms, forces in kg * world units / s^2, angles in degrees. Give its
// settings to AddComponent (Rigidbody2DDef) or set them before the next physics tick: the body is
// built once, at the start of the first tick after the component is enabled, and setters only
// mark it changed for the next tick. It is disabled while the object is inactive and removed when
// the object is destroyed. The box colliders at or below its object (up to the next body) are its
// fixtures; the mass is the one set here, spread over them for the rotational inertia.
//
// Moving the object by code (SetPosition, a tween, dragging each frame) teleports the body at the
// next tick and takes its velocity, its turn and the forces added since the last tick away: a
// dragged card does not fly off with the speed it had before it was picked up, and when let go
// it starts from rest. Setting only its angle stops only its turn.
class Rigidbody2D : public Component
{
public:
    using BodyType = RigidbodyType2D;

    // A mass of zero or less becomes this (the physics engine would turn it into 1), in kilograms.
    static constexpr float MinMass = 0.0001f;

    explicit Rigidbody2D(const Rigidbody2DDef& def = {});
    ~Rigidbody2D() override;

    BodyType Type() const { return _type; }
    void SetType(BodyType type);
    // Kilograms.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // In 1/s: each step scales the velocity by 1 / (1 + step * drag).
    float LinearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool FixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool fixed);

    // World units per second; at once on a built body. A body moves at most 2 world units a step
    // (100 per second).
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // A continuous force through the centre of mass, in kg * world units / s^2: forces add up
    // until the next physics tick, which applies them for its step and clears them. Dynamic
    // bodies only; dropped while the object is inactive or when code moves it.
    void AddForce(Vec2 force);

    // Has the physics tick built the body yet?
    bool IsBuilt() const;
    // The body's centre in world units and its angle in degrees, as of the last physics tick (the
    // object's until the body is built).
    Vec2 Position() const;
    float Rotation() const;
    // About the centre of mass, in kg * world units^2; 0 until built, or with fixed rotation.
    float Inertia() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class FixedJoint2D;

    // The joints connected to this body let go of it (it is going).
    void ReleaseJoints();
    // A setting changed: the next tick applies them all.
    void MarkChanged();

    PhysicsWorld* _world = nullptr;
    PhysicsWorld::BodyRecord* _record = nullptr; // owned by the world, from the first enabling
    BodyType _type = BodyType::Dynamic;
    float _mass = 1.0f; // kilograms
    float _gravityScale = 1.0f;
    float _linearDrag = 0.0f;   // 1/s
    float _angularDrag = 0.05f; // 1/s
    bool _fixedRotation = false;
    bool _settingsChanged = false;               // since they were last given to the body
    Vec2 _velocity;                              // world units per second, kept here until the body is built
    float _angularVelocity = 0.0f;               // degrees per second, likewise
    Vec2 _force;                                 // added since the last tick
    std::vector<FixedJoint2D*> _connectedJoints; // the joints whose connected body this is
};

} // namespace Platform
