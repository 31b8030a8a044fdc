/*
 * Keeps a Box2D world in step with the scene's components through three kinds of heap-allocated
 * records, for bodies, colliders and joints, plus a plain list of effectors. Component calls
 * mostly create records or set flags on them, and Step turns those flags into Box2D objects,
 * solves, and writes the resulting poses back. Transform version numbers, together with the last
 * pose exchanged for each body, tell a move made by game code from one the solver made. Box2D user
 * data points back at the records, so a record has to outlive the body, fixture or joint that
 * refers to it.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineCounts.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/ColliderRegistry.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// Equality with a tolerance that grows with the values: near zero it is about 0.00001, while for
// 100 and 100.001 it is 0.00001 * 201.001, about 0.002, so those two count as equal.
bool Close(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(a) + std::fabs(b));
}

// Recomputing a shape after its body moved gives the same box up to rounding; rebuilding the
// fixture for that would drop its contacts, so only a real change counts.
bool SameShape(const FixtureBox& a, const FixtureBox& b)
{
    return Close(a.centre.x, b.centre.x) && Close(a.centre.y, b.centre.y) && Close(a.angle, b.angle) &&
           Close(a.half.x, b.half.x) && Close(a.half.y, b.half.y);
}

// A body's frame: its object's world position and angle, without scale.
struct Frame
{
    b2Vec2 origin{0.0f, 0.0f};
    float angle = 0.0f; // radians
};

// AngleZ gives degrees and Box2D works in radians, so the conversion happens here. Scale is left
// out because a Box2D transform has none; it is baked into shapes and anchors instead.
Frame FrameOf(const Affine3& toWorld)
{
    return {{toWorld.t.x, toWorld.t.y}, toWorld.AngleZ() * RadiansPerDegree};
}

// The difference of two angles in radians, in [-pi, pi]: a body's angle grows past a turn, its
// object's stays within one.
float AngleBetween(float a, float b)
{
    // For example, a body at 370 degrees and its object at 10 differ by one full turn, for which
    // the remainder is 0, so no rotation is seen.
    return std::remainder(a - b, 2.0f * std::numbers::pi_v<float>);
}

// A point in an object's local units, in the frame of the body at that object (its world
// position and angle, without its scale), in world units.
b2Vec2 InBodyFrame(const SceneObject& object, Vec2 localPoint)
{
    const Affine3 toWorld = object.LocalToWorld();
    const Frame frame = FrameOf(toWorld);
    // The full map, scale included, takes the point into the world; subtracting the origin and
    // turning back by the angle then leaves a scaled but unrotated offset. With the object at (3,
    // 2), turned 90 degrees and scaled 0.01, local (100, 0) is world (3, 3), the difference is (0,
    // 1), and the result is (1, 0).
    const Vec3 world = toWorld.TransformPoint({localPoint.x, localPoint.y, 0.0f});
    const float c = std::cos(frame.angle), s = std::sin(frame.angle);
    const float dx = world.x - frame.origin.x, dy = world.y - frame.origin.y;
    return {c * dx + s * dy, -s * dx + c * dy};
}

b2BodyType ToBox2D(RigidbodyType2D type)
{
    switch (type)
    {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    case RigidbodyType2D::Dynamic:
        break;
    }
    // Dynamic leaves the switch by its break, so a value outside the three cases would also end up
    // here.
    return b2_dynamicBody;
}

// The collider's box in the frame, given the collider object's local-to-world map.
FixtureBox ShapeOf(const BoxCollider2D& collider, const Affine3& toWorld, const Frame& frame)
{
    const Vec2 offset = collider.Offset();
    const Vec2 size = collider.Size();
    // The length of each transformed axis is the scale along it, parents included, and it is never
    // negative, so mirroring cannot turn a half size negative. A size of 100 by 50 at scale 0.01
    // gives half extents of 0.5 and 0.25.
    const float scaleX = std::hypot(toWorld.Axis(0).x, toWorld.Axis(0).y);
    const float scaleY = std::hypot(toWorld.Axis(1).x, toWorld.Axis(1).y);
    const Vec3 centre = toWorld.TransformPoint({offset.x, offset.y, 0.0f});
    const float c = std::cos(frame.angle), s = std::sin(frame.angle);
    const float dx = centre.x - frame.origin.x, dy = centre.y - frame.origin.y;
    FixtureBox shape;
    shape.centre = {c * dx + s * dy, -s * dx + c * dy};
    // Relative to the body: 0 when the collider sits on the frame's own object, otherwise the
    // extra turn of a child object.
    shape.angle = toWorld.AngleZ() * RadiansPerDegree - frame.angle;
    shape.half = {std::fabs(size.x) * scaleX * 0.5f, std::fabs(size.y) * scaleY * 0.5f};
    return shape;
}

} // namespace

// Box2D takes a body's joints and fixtures with it: forget them here as well.
void PhysicsWorld::DestructionListener::SayGoodbye(b2Joint* joint)
{
    // Box2D calls this only for joints that go down with a destroyed body, not for an explicit
    // DestroyJoint. The record stays in the list with a null joint, so SyncJoints tries to build
    // it again on later ticks.
    if (auto* record = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer))
    {
        record->joint = nullptr;
        record->bodyA = nullptr;
        record->bodyB = nullptr;
    }
}

void PhysicsWorld::DestructionListener::SayGoodbye(b2Fixture* fixture)
{
    // Clearing the pointer keeps DropFixture from destroying a fixture that has already gone with
    // its body.
    if (auto* record = reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer))
    {
        record->fixture = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(Engine& engine) : _impl(std::make_unique<Impl>())
{
    // Impl owns both the world and the listener; Box2D keeps only the raw pointer.
    _impl->world.SetDestructionListener(&_impl->destructionListener);
    engine.AddPhysicsStep([this](float seconds) { Step(seconds); });
    engine.GetService<ColliderRegistry>().SetListener(this);
}

// Made and destroyed with the engine, after its scene: the hooks and the listener die with it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddCounts(EngineCounts& counts) const
{
    counts.bodies = BodyCount();
}

Vec2 PhysicsWorld::Gravity() const
{
    const b2Vec2 g = _impl->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity)
{
    _impl->world.SetGravity({gravity.x, gravity.y});
}

int PhysicsWorld::BodyCount() const
{
    // Disabled bodies are counted too, since they stay in the world until they are destroyed.
    return _impl->world.GetBodyCount();
}

void PhysicsWorld::Step(float seconds)
{
    // Comes before the forces so that bodies built this tick already receive theirs, and so that a
    // teleport can cancel a force before it is applied.
    RunPendingWork();
    for (auto& record : _impl->bodies)
    {
        Rigidbody2D& component = *record->component;
        const Vec2 force = component._force;
        // Cleared whether or not the force can be applied: what was added to a body that is
        // disabled or not yet built is dropped instead of piling up until later.
        component._force = {};
        if ((force.x != 0.0f || force.y != 0.0f) && record->body != nullptr && record->body->IsEnabled())
        {
            record->body->ApplyForceToCenter({force.x, force.y}, true);
        }
    }
    for (BuoyancyEffector2D* effector : _impl->effectors)
    {
        // Runs after the pending work, so fixtures and masses are current, and before the solver,
        // which consumes the accumulated forces in this same tick.
        effector->Apply(seconds);
    }
    _impl->world.Step(seconds, VelocityIterations, PositionIterations);
    PullTransforms();
}

// Everything the components asked for since the last tick, built once: bodies first, so that the
// colliders find their owners and the joints their bodies.
void PhysicsWorld::RunPendingWork()
{
    for (auto& record : _impl->bodies)
    {
        if (!record->component->IsActiveAndEnabled())
        {
            continue;
        }
        if (record->body == nullptr)
        {
            BuildBody(*record);
            continue;
        }
        if (record->reenable)
        {
            // Back from inactive: the object may have been moved meanwhile; the body keeps its
            // velocity.
            const Frame frame = FrameOf(record->component->Object()->LocalToWorld());
            // The body is moved while still disabled, so its collision proxies are created at the
            // new place when it is enabled. Recording the pose and version below makes
            // PushTransforms see no move; otherwise it would clear the velocity that is meant to
            // survive.
            record->body->SetTransform(frame.origin, frame.angle);
            record->body->SetEnabled(true);
            record->pulledPosition = frame.origin;
            record->pulledAngle = record->body->GetAngle();
            record->syncedVersion = record->component->Object()->TransformVersion();
            record->reenable = false;
        }
        if (record->component->_settingsChanged)
        {
            ApplySettings(*record);
        }
    }
    // Bodies must stand at their objects' poses before colliders and joints are measured against
    // those same objects.
    PushTransforms();
    SyncColliders();
    for (auto& record : _impl->bodies)
    {
        // Waits until the fixtures are in place, because centre and inertia are derived from them.
        // It must also come before SyncJoints, whose spring constants depend on the bodies'
        // inertia. A record without a body keeps its flag.
        if (record->massChanged && record->body != nullptr)
        {
            ApplyMass(*record);
        }
    }
    SyncJoints();
}

void PhysicsWorld::BuildBody(BodyRecord& record)
{
    Rigidbody2D& component = *record.component;
    SceneObject& object = *component.Object();
    const Frame frame = FrameOf(object.LocalToWorld());
    b2BodyDef def;
    def.type = ToBox2D(component._type);
    def.position = frame.origin;
    def.angle = frame.angle;
    def.linearVelocity = {component._velocity.x, component._velocity.y};
    def.angularVelocity = component._angularVelocity * RadiansPerDegree;
    def.gravityScale = component._gravityScale;
    def.linearDamping = component._linearDrag;
    def.angularDamping = component._angularDrag;
    def.fixedRotation = component._fixedRotation;
    // The address stays valid while the list grows, because the vector holds unique_ptrs and the
    // records themselves do not move.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    record.body = _impl->world.CreateBody(&def);
    record.pulledPosition = frame.origin;
    record.pulledAngle = frame.angle;
    record.syncedVersion = object.TransformVersion();
    record.reenable = false;
    record.massChanged = true;
    component._settingsChanged = false;
    // A new body may be the nearest one for colliders that now sit on their own static body or on
    // a body further up, so SyncColliders looks up every owner again.
    _impl->ownersStale = true;
}

void PhysicsWorld::ApplySettings(BodyRecord& record)
{
    Rigidbody2D& component = *record.component;
    b2Body& body = *record.body;
    // Box2D resets the mass on a type or rotation change and drops the contacts on a type
    // change: only real changes reach it.
    const b2BodyType type = ToBox2D(component._type);
    if (body.GetType() != type)
    {
        body.SetType(type);
    }
    if (body.IsFixedRotation() != component._fixedRotation)
    {
        body.SetFixedRotation(component._fixedRotation);
    }
    body.SetGravityScale(component._gravityScale);
    body.SetLinearDamping(component._linearDrag);
    body.SetAngularDamping(component._angularDrag);
    if (type != b2_staticBody)
    {
        body.SetAwake(true);
    }
    // Set on any settings change, since the mass itself may be what changed, and since SetType and
    // SetFixedRotation make Box2D recompute the mass from the density-1 fixtures.
    record.massChanged = true;
    component._settingsChanged = false;
}

void PhysicsWorld::ApplyMass(BodyRecord& record)
{
    record.massChanged = false;
    b2Body& body = *record.body;
    if (body.GetType() != b2_dynamicBody)
    {
        return;
    }
    // Let Box2D find the centre and the inertia of the fixtures at density 1, then scale them
    // to our mass. Without fixtures (or with fixed rotation) there is no inertia: no rotation.
    const float mass = record.component->_mass;
    body.ResetMassData();
    b2MassData data;
    body.GetMassData(&data);
    const float computedMass = data.mass;
    // Box2D reports inertia about the body's origin, and only the part about the centre of mass
    // scales with the mass ratio. A 2 by 1 box centred at (1, 0) has mass 2 and I 2.833, so 0.833
    // about its centre; for a mass of 6 that becomes 2.5, plus 6 * 1 for the offset, giving 8.5.
    const float centroidInertia = data.I - computedMass * b2Dot(data.center, data.center);
    data.I = centroidInertia > 0.0f && computedMass > 0.0f
                 ? centroidInertia * (mass / computedMass) + mass * b2Dot(data.center, data.center)
                 : 0.0f;
    data.mass = mass;
    body.SetMassData(&data);
}

void PhysicsWorld::BodyLive(Rigidbody2D& body)
{
    if (body._record == nullptr)
    {
        // Only the record is made here; RunPendingWork builds the body on the next tick, after the
        // component's other settings are in. A body that already exists is merely marked to be
        // enabled again.
        auto record = std::make_unique<BodyRecord>();
        record->component = &body;
        body._record = record.get();
        _impl->bodies.push_back(std::move(record));
    }
    else if (body._record->body != nullptr)
    {
        body._record->reenable = true;
    }
}

void PhysicsWorld::BodyInactive(Rigidbody2D& body)
{
    if (BodyRecord* record = body._record)
    {
        record->reenable = false;
        if (record->body != nullptr)
        {
            // The body is kept with its velocity and fixtures but takes no part in the simulation,
            // so enabling it later does not need a rebuild.
            record->body->SetEnabled(false);
        }
    }
}

void PhysicsWorld::DestroyBody(Rigidbody2D& body)
{
    BodyRecord* record = body._record;
    body.ReleaseJoints();
    // Its colliders look for a new owner (a body above, or their own static body) at the next tick.
    for (auto& collider : _impl->colliders)
    {
        if (collider->owner == record)
        {
            // Must run while the owner is still set and the body still exists, since DropFixture
            // reaches through both. Afterwards no collider record points at the body record that
            // is erased below.
            DropFixture(*collider);
            collider->owner = nullptr;
            collider->changed = true;
        }
    }
    if (record->body != nullptr)
    {
        _impl->world.DestroyBody(record->body);
        _impl->ownersStale = true;
    }
    body._record = nullptr;
    std::erase_if(_impl->bodies,
                  [record](const std::unique_ptr<BodyRecord>& r) { return r.get() == record; });
}

void PhysicsWorld::PushTransforms()
{
    for (auto& record : _impl->bodies)
    {
        if (record->body == nullptr || !record->body->IsEnabled())
        {
            continue;
        }
        Rigidbody2D& component = *record->component;
        SceneObject& object = *component.Object();
        const std::uint64_t version = object.TransformVersion();
        if (version == record->syncedVersion)
        {
            continue;
        }
        // Stored before the comparison, so a write without effect is examined once. The pulled
        // pose is left alone in that case, so tiny nudges to a resting body are measured from the
        // same reference until their sum counts as a move.
        record->syncedVersion = version;
        // A transform written again as it was (a card set upright that is upright, a parent's
        // rounding) is no move: the body keeps its motion and contacts.
        const Frame frame = FrameOf(object.LocalToWorld());
        const bool moved = !Close(frame.origin.x, record->pulledPosition.x) ||
                           !Close(frame.origin.y, record->pulledPosition.y);
        const bool turned = std::fabs(AngleBetween(frame.angle, record->pulledAngle)) > 1e-5f;
        if (!moved && !turned)
        {
            continue;
        }
        b2Body& body = *record->body;
        // The part that did not change is taken from the body and not from the object, which
        // avoids rounding and keeps the count of full turns in the angle.
        const b2Vec2 position = moved ? frame.origin : body.GetPosition();
        const float angle = turned ? frame.angle : body.GetAngle();
        body.SetTransform(position, angle);
        // Code put it there: whatever it was doing before is over.
        if (moved)
        {
            // Only a change of position ends the linear motion and drops the pending force; a pure
            // turn keeps both. The spin below is cleared in either case.
            body.SetLinearVelocity({0.0f, 0.0f});
            component._force = {};
        }
        body.SetAngularVelocity(0.0f);
        if (body.GetType() != b2_staticBody)
        {
            body.SetAwake(true);
        }
        record->pulledPosition = position;
        record->pulledAngle = angle;
    }
}

PhysicsWorld::ColliderRecord* PhysicsWorld::RecordOf(const BoxCollider2D& collider)
{
    return collider._record;
}

std::vector<Vec2> PhysicsWorld::FixtureCorners(const BoxCollider2D& collider)
{
    std::vector<Vec2> corners;
    const ColliderRecord* record = collider._record;
    if (record == nullptr || record->fixture == nullptr)
    {
        return corners;
    }
    // The cast holds because BuildFixture makes nothing but polygon shapes. Vertices are stored in
    // the body's frame, so the body's transform takes them into the world.
    const auto* polygon = static_cast<const b2PolygonShape*>(record->fixture->GetShape());
    const b2Transform& transform = record->fixture->GetBody()->GetTransform();
    for (int i = 0; i < polygon->m_count; ++i)
    {
        const b2Vec2 v = b2Mul(transform, polygon->m_vertices[i]);
        corners.push_back({v.x, v.y});
    }
    return corners;
}

bool PhysicsWorld::IsSensor(const BoxCollider2D& collider)
{
    const ColliderRecord* record = collider._record;
    return record != nullptr && record->fixture != nullptr && record->fixture->IsSensor();
}

Rigidbody2D* PhysicsWorld::FixtureBody(const BoxCollider2D& collider)
{
    const ColliderRecord* record = collider._record;
    return record != nullptr && record->fixture != nullptr && record->owner != nullptr
               ? record->owner->component
               : nullptr;
}

void PhysicsWorld::OnColliderLive(BoxCollider2D& collider)
{
    if (collider._record != nullptr)
    {
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    collider._record = record.get();
    _impl->colliders.push_back(std::move(record));
}

void PhysicsWorld::OnColliderGone(BoxCollider2D& collider)
{
    ColliderRecord* record = collider._record;
    if (record == nullptr)
    {
        return;
    }
    DropFixture(*record);
    if (record->staticBody != nullptr)
    {
        // The fixture is dropped first, so destroying the body has none left to report. The record
        // is freed last, because both the fixture's user data and the collider point at it.
        _impl->world.DestroyBody(record->staticBody);
    }
    collider._record = nullptr;
    std::erase_if(_impl->colliders,
                  [record](const std::unique_ptr<ColliderRecord>& r) { return r.get() == record; });
}

void PhysicsWorld::OnColliderChanged(BoxCollider2D& collider)
{
    if (collider._record != nullptr)
    {
        collider._record->changed = true;
    }
}

void PhysicsWorld::ColliderRoleChanged(SceneObject& object)
{
    if (BoxCollider2D* collider = object.GetComponent<BoxCollider2D>())
    {
        // The sensor flag is decided when the fixture is built, so a change of role needs a
        // rebuild. An object without a box collider has nothing to update.
        OnColliderChanged(*collider);
    }
}

void PhysicsWorld::SyncColliders()
{
    const bool ownersStale = _impl->ownersStale;
    _impl->ownersStale = false;
    for (auto& record : _impl->colliders)
    {
        BoxCollider2D& collider = *record->collider;
        SceneObject& object = *collider.Object();
        if (ownersStale || record->ownerStale)
        {
            // The nearest Rigidbody2D at or above, if its body is built; else a static body.
            Rigidbody2D* nearest = collider.GetComponentInParent<Rigidbody2D>();
            // The search stops at the nearest Rigidbody2D even if it has no body yet: the collider
            // then gets a static body for now and moves over once BuildBody has marked the owners
            // stale.
            BodyRecord* owner = nearest != nullptr && nearest->IsBuilt() ? nearest->_record : nullptr;
            if (owner != record->owner)
            {
                // Before the owner is replaced, so that the old owner is the one told to recompute
                // its mass.
                DropFixture(*record);
                record->owner = owner;
                record->changed = true;
            }
            record->ownerStale = false;
        }
        const std::uint64_t version = object.TransformVersion();
        if (!record->changed && version != record->version)
        {
            const Affine3 toWorld = object.LocalToWorld();
            const SceneObject* ownerObject =
                record->owner != nullptr ? record->owner->component->Object() : nullptr;
            const Frame frame = FrameOf(
                ownerObject == nullptr || ownerObject == &object ? toWorld : ownerObject->LocalToWorld());
            if (record->staticBody != nullptr)
            {
                // A collider's own static body shares its object's frame, so moving or turning the
                // object only moves this body. The shape relative to it changes with scale, not
                // with position, and the fixture can stay.
                record->staticBody->SetTransform(frame.origin, frame.angle);
            }
            // For an owned collider this catches a child object shifted or turned relative to its
            // body; when both move together the relative box is the same and the contacts survive.
            record->changed = !SameShape(ShapeOf(collider, toWorld, frame), record->shape);
        }
        record->version = version;
        if (record->changed)
        {
            DropFixture(*record);
            BuildFixture(*record);
            record->changed = false;
        }
    }
}

void PhysicsWorld::BuildFixture(ColliderRecord& record)
{
    BoxCollider2D& collider = *record.collider;
    const Affine3 toWorld = collider.Object()->LocalToWorld();
    const Frame frame =
        FrameOf(record.owner != nullptr ? record.owner->component->Object()->LocalToWorld() : toWorld);
    b2Body* body = nullptr;
    if (record.owner != nullptr)
    {
        if (record.staticBody != nullptr)
        {
            _impl->world.DestroyBody(record.staticBody);
            record.staticBody = nullptr;
        }
        body = record.owner->body;
    }
    else
    {
        if (record.staticBody == nullptr)
        {
            b2BodyDef def;
            def.position = frame.origin;
            def.angle = frame.angle;
            record.staticBody = _impl->world.CreateBody(&def);
        }
        else
        {
            record.staticBody->SetTransform(frame.origin, frame.angle);
        }
        body = record.staticBody;
    }
    // Stored even if no fixture follows. SyncColliders compares later shapes with it, which is how
    // a flattened box is noticed when it grows again.
    record.shape = ShapeOf(collider, toWorld, frame);

    // Box2D needs an area (its mass computation divides by it): a box flattened by a zero size
    // or scale has no fixture until it grows again.
    if (record.shape.half.x * 2.0f < b2_linearSlop || record.shape.half.y * 2.0f < b2_linearSlop)
    {
        return;
    }
    b2PolygonShape box;
    box.SetAsBox(record.shape.half.x, record.shape.half.y, record.shape.centre, record.shape.angle);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 1.0f; // only the proportions count: Rigidbody2D sets the mass
    def.isSensor = collider.IsTrigger() || collider.GetComponent<BuoyancyEffector2D>() != nullptr;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    record.fixture = body->CreateFixture(&def);
    if (record.owner != nullptr)
    {
        record.owner->massChanged = true;
        if (body->GetType() != b2_staticBody)
        {
            body->SetAwake(true);
        }
    }
}

void PhysicsWorld::DropFixture(ColliderRecord& record)
{
    if (record.fixture == nullptr)
    {
        return;
    }
    record.fixture->GetBody()->DestroyFixture(record.fixture);
    // DestroyFixture does not notify the destruction listener, so the pointer is cleared by hand.
    record.fixture = nullptr;
    if (record.owner != nullptr)
    {
        record.owner->massChanged = true;
    }
}

void PhysicsWorld::JointLive(FixedJoint2D& joint)
{
    if (joint._record != nullptr)
    {
        return;
    }
    auto record = std::make_unique<JointRecord>();
    record->component = &joint;
    joint._record = record.get();
    _impl->joints.push_back(std::move(record));
}

void PhysicsWorld::JointGone(FixedJoint2D& joint)
{
    JointRecord* record = joint._record;
    if (record == nullptr)
    {
        return;
    }
    RemoveJoint(*record);
    joint._record = nullptr;
    std::erase_if(_impl->joints,
                  [record](const std::unique_ptr<JointRecord>& r) { return r.get() == record; });
}

void PhysicsWorld::EffectorLive(BuoyancyEffector2D& effector)
{
    // The check for duplicates keeps one effector from being applied twice in a tick. The list
    // does not own its entries, so EffectorGone has to be called before an effector dies.
    if (std::find(_impl->effectors.begin(), _impl->effectors.end(), &effector) == _impl->effectors.end())
    {
        _impl->effectors.push_back(&effector);
    }
}

void PhysicsWorld::EffectorGone(BuoyancyEffector2D& effector)
{
    std::erase(_impl->effectors, &effector);
}

void PhysicsWorld::SyncJoints()
{
    for (auto& record : _impl->joints)
    {
        if (record->changed && record->joint != nullptr)
        {
            // A changed joint is taken down first and then falls into the build below. If its
            // bodies are not ready it stays without a joint and is tried again each tick.
            RemoveJoint(*record);
        }
        if (record->joint == nullptr)
        {
            BuildJoint(*record);
        }
        else if (record->tuningChanged)
        {
            auto* weld = static_cast<b2WeldJoint*>(record->joint);
            float stiffness = 0.0f, damping = 0.0f;
            // Turns frequency and damping ratio into spring constants using the bodies' inertia.
            // With a combined inertia of 2, 1 hertz and ratio 0.5, stiffness is 2 * (2 pi)^2,
            // about 79, and damping 2 * 2 * 0.5 * 2 pi, about 12.6. Both can be set on the live
            // joint, so no rebuild is needed.
            b2AngularStiffness(stiffness, damping, record->component->_frequency,
                               record->component->_dampingRatio, weld->GetBodyA(), weld->GetBodyB());
            weld->SetStiffness(stiffness);
            weld->SetDamping(damping);
            record->tuningChanged = false;
        }
    }
}

bool PhysicsWorld::BuildJoint(JointRecord& record)
{
    FixedJoint2D& joint = *record.component;
    Rigidbody2D* own = joint.GetComponent<Rigidbody2D>();
    Rigidbody2D* connected = joint._connected;
    // _connectedLost has to be tested separately, because a null _connected by itself means a weld
    // to the ground body.
    if (joint._connectedLost || own == nullptr || !own->IsBuilt() ||
        (connected != nullptr && !connected->IsBuilt()))
    {
        return false; // waits for its bodies
    }
    if (connected == nullptr && _impl->ground == nullptr)
    {
        b2BodyDef def;
        // One static body at the origin with angle 0, shared by the joints without a connected
        // body. World coordinates are therefore its local coordinates, and the connected anchor
        // can be used below without conversion.
        _impl->ground = _impl->world.CreateBody(&def);
    }
    b2Body* bodyA = own->_record->body;
    b2Body* bodyB = connected != nullptr ? connected->_record->body : _impl->ground;
    // Box2D does not allow a joint between a body and itself.
    if (bodyB == bodyA)
    {
        return false;
    }

    b2WeldJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = InBodyFrame(*own->Object(), joint._anchor);
    def.localAnchorB = connected != nullptr ? InBodyFrame(*connected->Object(), joint._connectedAnchor)
                                            : b2Vec2(joint._connectedAnchor.x, joint._connectedAnchor.y);
    // The angle between the bodies at this moment becomes the rest angle, so the weld keeps their
    // present relative rotation instead of turning them to match.
    def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.collideConnected = false;
    // A zero frequency gives zero stiffness, which Box2D's weld joint treats as rigid.
    b2AngularStiffness(def.stiffness, def.damping, joint._frequency, joint._dampingRatio, bodyA, bodyB);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
    record.joint = _impl->world.CreateJoint(&def);
    record.bodyA = own;
    record.bodyB = connected;
    record.changed = false;
    record.tuningChanged = false;
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
    return true;
}

void PhysicsWorld::RemoveJoint(JointRecord& record)
{
    if (record.joint != nullptr)
    {
        _impl->world.DestroyJoint(record.joint);
        // DestroyJoint does not call the destruction listener either, so the record is cleared
        // here in the same way SayGoodbye does it.
        record.joint = nullptr;
        record.bodyA = nullptr;
        record.bodyB = nullptr;
    }
}

void PhysicsWorld::PullTransforms()
{
    for (auto& record : _impl->bodies)
    {
        b2Body* b = record->body;
        if (b == nullptr || !b->IsEnabled() || !b->IsAwake() || b->GetType() == b2_staticBody)
        {
            continue;
        }
        const b2Vec2 p = b->GetPosition();
        const float angle = b->GetAngle();
        SceneObject& object = *record->component->Object();
        if (p.x != record->pulledPosition.x || p.y != record->pulledPosition.y)
        {
            // SetPosition, with the parent's map computed once for the depth and the inverse.
            const SceneObject* parent = object.Parent();
            const Affine3 parentToWorld = parent != nullptr ? parent->LocalToWorld() : Affine3{};
            // Box2D knows nothing of depth, so the object's present world z is carried through the
            // conversion back to local units.
            const float z = parentToWorld.TransformPoint(object.LocalPosition()).z;
            Affine3 toParent;
            // A parent map that cannot be inverted, such as one with zero scale, offers no local
            // position to write, so the object keeps the one it has.
            if (parentToWorld.Inverse(toParent))
            {
                object.SetLocalPosition(toParent.TransformPoint({p.x, p.y, z}));
            }
            record->pulledPosition = p;
        }
        if (angle != record->pulledAngle)
        {
            object.SetAngleZ(angle / RadiansPerDegree);
            record->pulledAngle = angle;
        }
    }
    // Writing a pose moves the object (and its children) rigidly with the body: that is no code
    // change to push back, and the shapes of the body's colliders stay as they are.
    for (auto& record : _impl->bodies)
    {
        if (record->body != nullptr)
        {
            // Done in a second pass, after all poses are written, because writing one object also
            // changes the versions of its children, which may carry bodies of their own.
            record->syncedVersion = record->component->Object()->TransformVersion();
        }
    }
    for (auto& record : _impl->colliders)
    {
        // Colliders on their own static body are left out: their version must still show a
        // difference, so that SyncColliders moves that body after its object.
        if (record->owner != nullptr)
        {
            record->version = record->collider->Object()->TransformVersion();
        }
    }
}

} // namespace Platform
