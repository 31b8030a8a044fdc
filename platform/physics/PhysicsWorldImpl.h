#pragma once

// Private to the physics module: only its own .cpp files include this header, so Box2D stays out
// of every public header and qel_platform links it privately.

#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

// A box in the frame of the body that holds it, in world units.
struct FixtureBox
{
    b2Vec2 centre{0.0f, 0.0f};
    float angle = 0.0f; // radians
    b2Vec2 half{0.0f, 0.0f};
};

// The Box2D side of one Rigidbody2D, from its first enabling to its destruction.
struct PhysicsWorld::BodyRecord
{
    Rigidbody2D* component = nullptr;
    b2Body* body = nullptr;            // null until the pending work builds it
    bool reenable = false;             // live again after being inactive: the pending work re-enables it
    bool massChanged = false;          // fixtures, mass, type or rotation changed: recompute the mass
    std::uint64_t syncedVersion = 0;   // the object's TransformVersion after the last push or pull
    b2Vec2 pulledPosition{0.0f, 0.0f}; // the body's pose as last written to or read from the transform
    float pulledAngle = 0.0f;          // radians
};

// One live collider and the fixture it was given.
struct PhysicsWorld::ColliderRecord
{
    BoxCollider2D* collider = nullptr;
    BodyRecord* owner = nullptr;  // whose body holds the fixture; null: staticBody does
    b2Body* staticBody = nullptr; // the collider's own static body, while it has no owner
    b2Fixture* fixture = nullptr; // null for a box of no area
    FixtureBox shape;             // as built
    std::uint64_t version = 0;    // the collider object's TransformVersion when the shape was checked
    bool changed = true;          // new, or its size, offset, trigger flag or fluid role changed
    bool ownerStale = true;       // a body at or above it came or went: find its owner again
};

// One live FixedJoint2D and its weld joint once built.
struct PhysicsWorld::JointRecord
{
    FixedJoint2D* component = nullptr;
    b2Joint* joint = nullptr;     // owned by the world
    Rigidbody2D* bodyA = nullptr; // the joint's own body, while built
    Rigidbody2D* bodyB = nullptr; // the connected body while built, null for the world
    bool changed = true;          // bodies or anchors changed: rebuild
    bool tuningChanged = false;   // only the spring changed: retune in place
};

// The buoyancy on one set of welded bodies in one step.
struct PhysicsWorld::Lift
{
    b2Body* key = nullptr; // the set's body of lowest address
    b2Body* body = nullptr;
    float force = 0.0f;     // upwards, summed over the set's submerged fixtures, in newtons
    float stiffness = 0.0f; // d(force)/d(depth), newtons per world unit
};

class PhysicsWorld::DestructionListener : public b2DestructionListener
{
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};

struct PhysicsWorld::Impl
{
    DestructionListener destructionListener; // outlives the world it listens to
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<BodyRecord>> bodies; // in creation order
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints; // live (enabled on active objects)
    std::vector<BuoyancyEffector2D*> effectors;       // live
    b2Body* ground = nullptr;
    bool ownersStale = false;           // a body came or went since the last pending work
    std::vector<b2Fixture*> candidates; // reused by the effectors
    std::vector<Lift> lifts;            // likewise
};

} // namespace Platform
