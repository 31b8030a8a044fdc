#pragma once

#include "platform/core/EngineService.h"
#include "platform/core/Vec2.h"
#include "platform/physics/IColliderListener.h"

#include <memory>
#include <vector>

class b2Body;
class b2Fixture;
class b2World;

namespace Platform
{

class BuoyancyEffector2D;
class Engine;
class FixedJoint2D;
class Rigidbody2D;
class SceneObject;

// The engine's one Box2D world (gravity (0, -9.81) world units per second squared), made on first
// use by a Rigidbody2D, FixedJoint2D or BuoyancyEffector2D and stepped in every physics tick of
// the frame loop. A tick runs, in this order:
//
//   push: transforms moved by code since the last tick (dragging, tweens, SetPosition) teleport
//         their bodies; colliders whose world scale or offset changed get new fixtures
//   joints that were waiting for their bodies are built
//   forces: the forces added since the last tick, then the buoyancy of every effector
//   Box2D step (8 velocity and 3 position iterations)
//   pull: the bodies that moved write their pose back to their objects' transforms
//
// Every live box collider (enabled on an active object) has a box fixture: on the body of the
// nearest Rigidbody2D at or above its object, or else on a static body of its own that follows
// its object. Lives only as long as its engine.
class PhysicsWorld : public EngineService, public IColliderListener
{
public:
    static constexpr int VelocityIterations = 8;
    static constexpr int PositionIterations = 3;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    b2World& World() { return *_world; }
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    // One physics tick of the given length in seconds (the frame loop calls it).
    void Step(float seconds);

    // The fixture that a live collider has now, or null (no fixture for a box of no area).
    static b2Fixture* FixtureOf(const BoxCollider2D& collider);

    void OnColliderLive(BoxCollider2D& collider) override;
    void OnColliderGone(BoxCollider2D& collider) override;
    void OnColliderChanged(BoxCollider2D& collider) override;

private:
    friend class Rigidbody2D;
    friend class FixedJoint2D;
    friend class BuoyancyEffector2D;

    struct ColliderRecord;
    class DestructionListener;

    // Called by the components.
    b2Body* CreateBody(Rigidbody2D& body);
    void DestroyBody(Rigidbody2D& body);
    void JointLive(FixedJoint2D& joint);
    void JointGone(FixedJoint2D& joint);
    void EffectorLive(BuoyancyEffector2D& effector);
    void EffectorGone(BuoyancyEffector2D& effector);
    void RefreshCollider(BoxCollider2D& collider);
    // A static body at the origin, for joints connected to no body.
    b2Body* Ground();

    void BuildFixture(ColliderRecord& record);
    void DropFixture(ColliderRecord& record);
    // Gives the colliders at or below the object to the nearest body that exists.
    void RehomeColliders(const SceneObject& under);
    void PushTransforms();
    void PullTransforms();

    std::unique_ptr<b2World> _world;
    std::unique_ptr<DestructionListener> _destructionListener;
    std::vector<std::unique_ptr<ColliderRecord>> _colliders;
    std::vector<Rigidbody2D*> _bodies;           // those with a Box2D body, in creation order
    std::vector<FixedJoint2D*> _joints;          // live (enabled on active objects)
    std::vector<BuoyancyEffector2D*> _effectors; // live
    b2Body* _ground = nullptr;
};

} // namespace Platform
