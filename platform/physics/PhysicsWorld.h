#pragma once

#include "platform/base/EngineService.h"
#include "platform/core/Vec2.h"
#include "platform/physics/IColliderListener.h"

#include <memory>
#include <vector>

namespace Platform
{

class BoxCollider2D;
class BuoyancyEffector2D;
class Engine;
struct EngineCounts;
class FixedJoint2D;
class Rigidbody2D;
class SceneObject;

// The engine's one 2D physics world (gravity (0, -9.81) world units per second squared), made on
// first use by a Rigidbody2D, FixedJoint2D or BuoyancyEffector2D and stepped in every physics tick
// of the frame loop. Its values are in world units (positions, sizes of fixtures, velocities),
// seconds, kilograms and newtons (kg * world units / s^2); the components convert what they take
// in local units (collider sizes, joint anchors: pixels under a canvas) through their objects'
// transforms.
//
// The components are configured first (a definition given to AddComponent, setters) and built
// here, once, at the start of the next tick; a setter only marks its component changed. A tick
// runs, in this order:
//
//   pending work: bodies of newly enabled Rigidbody2Ds are made, changed settings applied;
//         transforms moved by code since the last tick (dragging, tweens, SetPosition) teleport
//         their bodies, which lose their velocity and the forces added since; colliders get or
//         lose fixtures (on the body of the nearest Rigidbody2D at or above their object, or on a
//         static body of their own that follows the object), changed ones are reshaped; masses
//         are recomputed; joints whose bodies both exist are built, changed ones rebuilt
//   forces: the forces added since the last tick, then the buoyancy of every effector
//   solver step (8 velocity and 3 position iterations)
//   pull: the bodies that moved write their pose back to their objects' transforms
//
// Removal is immediate: disabling or destroying a component takes its part of the world away at
// once. Lives only as long as its engine.
class PhysicsWorld : public EngineService, public IColliderListener
{
public:
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World units per second squared.
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    // One physics tick of the given length in seconds (the frame loop calls it).
    void Step(float seconds);

    // The bodies in the world: those of the Rigidbody2Ds, the static bodies of the colliders
    // without one, and the anchor of the joints without a connected body.
    int BodyCount() const;
    void AddCounts(EngineCounts& counts) const override;

    // What a live collider has been built into, for tests and tools. The corners of its fixture
    // in world units, counter-clockwise; empty while it has none (not yet built, or a box of no
    // area).
    static std::vector<Vec2> FixtureCorners(const BoxCollider2D& collider);
    // Bodies pass through a sensor: a trigger or the fluid of a BuoyancyEffector2D.
    static bool IsSensor(const BoxCollider2D& collider);
    // The Rigidbody2D whose body holds the fixture; null for the collider's own static body.
    static Rigidbody2D* FixtureBody(const BoxCollider2D& collider);

    void OnColliderLive(BoxCollider2D& collider) override;
    void OnColliderGone(BoxCollider2D& collider) override;
    void OnColliderChanged(BoxCollider2D& collider) override;

private:
    friend class Rigidbody2D;
    friend class FixedJoint2D;
    friend class BoxCollider2D;
    friend class BuoyancyEffector2D;

    // Defined in the module's private PhysicsWorldImpl.h.
    struct Impl;
    struct BodyRecord;
    struct ColliderRecord;
    struct JointRecord;
    struct Lift;
    class DestructionListener;

    // Called by the components.
    void BodyLive(Rigidbody2D& body);
    void BodyInactive(Rigidbody2D& body);
    void DestroyBody(Rigidbody2D& body);
    void JointLive(FixedJoint2D& joint);
    void JointGone(FixedJoint2D& joint);
    void EffectorLive(BuoyancyEffector2D& effector);
    void EffectorGone(BuoyancyEffector2D& effector);
    // The collider of the object must be rebuilt (it becomes or stops being a fluid).
    void ColliderRoleChanged(SceneObject& object);
    static ColliderRecord* RecordOf(const BoxCollider2D& collider);

    void RunPendingWork();
    void BuildBody(BodyRecord& record);
    void ApplySettings(BodyRecord& record);
    void PushTransforms();
    void SyncColliders();
    void BuildFixture(ColliderRecord& record);
    void DropFixture(ColliderRecord& record);
    void ApplyMass(BodyRecord& record);
    void SyncJoints();
    bool BuildJoint(JointRecord& record);
    void RemoveJoint(JointRecord& record);
    void PullTransforms();

    std::unique_ptr<Impl> _impl;
};

} // namespace Platform
