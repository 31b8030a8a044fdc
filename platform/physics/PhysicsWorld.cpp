#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

// A box in the frame of the body that holds it.
struct BoxShape
{
    b2Vec2 centre{0.0f, 0.0f};
    float angle = 0.0f; // radians
    b2Vec2 half{0.0f, 0.0f};
};

bool Close(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * (1.0f + std::fabs(a) + std::fabs(b));
}

// Recomputing a shape after its body moved gives the same box up to rounding; rebuilding the
// fixture for that would drop its contacts, so only a real change counts.
bool SameShape(const BoxShape& a, const BoxShape& b)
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

Frame FrameOf(const Affine3& toWorld)
{
    return {{toWorld.t.x, toWorld.t.y}, toWorld.AngleZ() * RadiansPerDegree};
}

float WorldAngle(const SceneObject& object)
{
    return object.AngleZ() * RadiansPerDegree;
}

// The collider's box in the frame, given the collider object's local-to-world map.
BoxShape ShapeOf(const BoxCollider2D& collider, const Affine3& toWorld, const Frame& frame)
{
    const Vec2 offset = collider.Offset();
    const Vec2 size = collider.Size();
    const float scaleX = std::hypot(toWorld.Axis(0).x, toWorld.Axis(0).y);
    const float scaleY = std::hypot(toWorld.Axis(1).x, toWorld.Axis(1).y);
    const Vec3 centre = toWorld.TransformPoint({offset.x, offset.y, 0.0f});
    const float c = std::cos(frame.angle), s = std::sin(frame.angle);
    const float dx = centre.x - frame.origin.x, dy = centre.y - frame.origin.y;
    BoxShape shape;
    shape.centre = {c * dx + s * dy, -s * dx + c * dy};
    shape.angle = toWorld.AngleZ() * RadiansPerDegree - frame.angle;
    shape.half = {std::fabs(size.x) * scaleX * 0.5f, std::fabs(size.y) * scaleY * 0.5f};
    return shape;
}

} // namespace

// One live collider and the fixture it was given.
struct PhysicsWorld::ColliderRecord
{
    BoxCollider2D* collider = nullptr;
    Rigidbody2D* owner = nullptr; // whose body holds the fixture; null: staticBody does
    b2Body* staticBody = nullptr; // the collider's own static body, while it has no owner
    b2Fixture* fixture = nullptr; // null for a box of no area
    BoxShape shape;               // as built
    std::uint64_t version = 0;    // the collider object's TransformVersion when the shape was checked
};

// Box2D takes a body's joints and fixtures with it: forget them here as well.
class PhysicsWorld::DestructionListener : public b2DestructionListener
{
public:
    void SayGoodbye(b2Joint* joint) override
    {
        if (auto* owner = reinterpret_cast<FixedJoint2D*>(joint->GetUserData().pointer))
        {
            owner->_joint = nullptr;
        }
    }

    void SayGoodbye(b2Fixture* fixture) override
    {
        if (auto* record = reinterpret_cast<ColliderRecord*>(fixture->GetUserData().pointer))
        {
            record->fixture = nullptr;
        }
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      _destructionListener(std::make_unique<DestructionListener>())
{
    _world->SetDestructionListener(_destructionListener.get());
    engine.AddPhysicsStep([this](float seconds) { Step(seconds); });
    engine.GetScene().SetColliderListener(this);
}

// Made and destroyed with the engine, after its scene: the hooks and the listener die with it.
PhysicsWorld::~PhysicsWorld()
{
    _world.reset();
}

Vec2 PhysicsWorld::Gravity() const
{
    const b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity)
{
    _world->SetGravity({gravity.x, gravity.y});
}

void PhysicsWorld::Step(float seconds)
{
    PushTransforms();
    for (FixedJoint2D* joint : _joints)
    {
        joint->Build();
    }
    for (Rigidbody2D* body : _bodies)
    {
        const Vec2 force = body->_force;
        body->_force = {};
        if ((force.x != 0.0f || force.y != 0.0f) && body->_body->IsEnabled())
        {
            body->_body->ApplyForceToCenter({force.x, force.y}, true);
        }
    }
    for (BuoyancyEffector2D* effector : _effectors)
    {
        effector->Apply(seconds);
    }
    _world->Step(seconds, VelocityIterations, PositionIterations);
    PullTransforms();
}

b2Fixture* PhysicsWorld::FixtureOf(const BoxCollider2D& collider)
{
    const auto* record = static_cast<const ColliderRecord*>(collider.Attachment());
    return record != nullptr ? record->fixture : nullptr;
}

void PhysicsWorld::OnColliderLive(BoxCollider2D& collider)
{
    if (collider.Attachment() != nullptr)
    {
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    Rigidbody2D* owner = collider.GetComponentInParent<Rigidbody2D>();
    record->owner = owner != nullptr && owner->Body() != nullptr ? owner : nullptr;
    collider.SetAttachment(record.get());
    BuildFixture(*record);
    _colliders.push_back(std::move(record));
}

void PhysicsWorld::OnColliderGone(BoxCollider2D& collider)
{
    auto* record = static_cast<ColliderRecord*>(collider.Attachment());
    if (record == nullptr)
    {
        return;
    }
    DropFixture(*record);
    if (record->staticBody != nullptr)
    {
        _world->DestroyBody(record->staticBody);
    }
    collider.SetAttachment(nullptr);
    std::erase_if(_colliders,
                  [record](const std::unique_ptr<ColliderRecord>& r) { return r.get() == record; });
}

void PhysicsWorld::OnColliderChanged(BoxCollider2D& collider)
{
    RefreshCollider(collider);
}

void PhysicsWorld::RefreshCollider(BoxCollider2D& collider)
{
    if (auto* record = static_cast<ColliderRecord*>(collider.Attachment()))
    {
        DropFixture(*record);
        BuildFixture(*record);
    }
}

b2Body* PhysicsWorld::CreateBody(Rigidbody2D& body)
{
    SceneObject& object = *body.Object();
    const Vec3 p = object.Position();
    b2BodyDef def;
    def.type = body._type == Rigidbody2D::BodyType::Dynamic     ? b2_dynamicBody
               : body._type == Rigidbody2D::BodyType::Kinematic ? b2_kinematicBody
                                                                : b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = WorldAngle(object);
    def.gravityScale = body._gravityScale;
    def.linearDamping = body._linearDrag;
    def.angularDamping = body._angularDrag;
    def.fixedRotation = body._fixedRotation;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&body);
    body._body = _world->CreateBody(&def);
    body._pulledPosition = {p.x, p.y};
    body._pulledAngle = def.angle;
    body._syncedVersion = object.TransformVersion();
    _bodies.push_back(&body);
    RehomeColliders(object);
    body.ApplyMass();
    return body._body;
}

void PhysicsWorld::DestroyBody(Rigidbody2D& body)
{
    b2Body* b2body = body._body;
    body.ReleaseJoints();
    for (auto& record : _colliders)
    {
        if (record->owner == &body)
        {
            DropFixture(*record);
        }
    }
    body._body = nullptr;
    _world->DestroyBody(b2body);
    std::erase(_bodies, &body);
    RehomeColliders(*body.Object());
}

void PhysicsWorld::JointLive(FixedJoint2D& joint)
{
    if (std::find(_joints.begin(), _joints.end(), &joint) == _joints.end())
    {
        _joints.push_back(&joint);
    }
    joint.Build();
}

void PhysicsWorld::JointGone(FixedJoint2D& joint)
{
    joint.Remove();
    std::erase(_joints, &joint);
}

void PhysicsWorld::EffectorLive(BuoyancyEffector2D& effector)
{
    if (std::find(_effectors.begin(), _effectors.end(), &effector) == _effectors.end())
    {
        _effectors.push_back(&effector);
    }
}

void PhysicsWorld::EffectorGone(BuoyancyEffector2D& effector)
{
    std::erase(_effectors, &effector);
}

b2Body* PhysicsWorld::Ground()
{
    if (_ground == nullptr)
    {
        b2BodyDef def;
        _ground = _world->CreateBody(&def);
    }
    return _ground;
}

void PhysicsWorld::BuildFixture(ColliderRecord& record)
{
    BoxCollider2D& collider = *record.collider;
    const Affine3 toWorld = collider.Object()->LocalToWorld();
    const Frame frame = FrameOf(record.owner != nullptr ? record.owner->Object()->LocalToWorld() : toWorld);
    b2Body* body = nullptr;
    if (record.owner != nullptr)
    {
        if (record.staticBody != nullptr)
        {
            _world->DestroyBody(record.staticBody);
            record.staticBody = nullptr;
        }
        body = record.owner->Body();
    }
    else
    {
        if (record.staticBody == nullptr)
        {
            b2BodyDef def;
            def.position = frame.origin;
            def.angle = frame.angle;
            record.staticBody = _world->CreateBody(&def);
        }
        else
        {
            record.staticBody->SetTransform(frame.origin, frame.angle);
        }
        body = record.staticBody;
    }
    record.shape = ShapeOf(collider, toWorld, frame);
    record.version = collider.Object()->TransformVersion();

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
        record.owner->ApplyMass();
        record.owner->WakeUp();
    }
}

void PhysicsWorld::DropFixture(ColliderRecord& record)
{
    if (record.fixture == nullptr)
    {
        return;
    }
    record.fixture->GetBody()->DestroyFixture(record.fixture);
    record.fixture = nullptr;
    if (record.owner != nullptr)
    {
        record.owner->ApplyMass();
    }
}

void PhysicsWorld::RehomeColliders(const SceneObject& under)
{
    for (auto& record : _colliders)
    {
        const SceneObject* object = record->collider->Object();
        if (object != &under && !object->IsDescendantOf(&under))
        {
            continue; // a body's coming or going changes only the colliders at or below it
        }
        Rigidbody2D* owner = record->collider->GetComponentInParent<Rigidbody2D>();
        if (owner != nullptr && owner->Body() == nullptr)
        {
            owner = nullptr;
        }
        if (owner != record->owner)
        {
            DropFixture(*record);
            record->owner = owner;
            BuildFixture(*record);
        }
    }
}

void PhysicsWorld::PushTransforms()
{
    for (Rigidbody2D* body : _bodies)
    {
        SceneObject& object = *body->Object();
        const std::uint64_t version = object.TransformVersion();
        if (version == body->_syncedVersion || !body->_body->IsEnabled())
        {
            continue;
        }
        const Frame frame = FrameOf(object.LocalToWorld());
        body->_body->SetTransform(frame.origin, frame.angle);
        body->WakeUp();
        body->_pulledPosition = {frame.origin.x, frame.origin.y};
        body->_pulledAngle = body->_body->GetAngle();
        body->_syncedVersion = version;
    }
    for (auto& record : _colliders)
    {
        SceneObject& object = *record->collider->Object();
        const std::uint64_t version = object.TransformVersion();
        if (version == record->version)
        {
            continue;
        }
        record->version = version;
        const Affine3 toWorld = object.LocalToWorld();
        const SceneObject* owner = record->owner != nullptr ? record->owner->Object() : nullptr;
        const Frame frame = FrameOf(owner == nullptr || owner == &object ? toWorld : owner->LocalToWorld());
        if (record->staticBody != nullptr)
        {
            record->staticBody->SetTransform(frame.origin, frame.angle);
        }
        if (!SameShape(ShapeOf(*record->collider, toWorld, frame), record->shape))
        {
            DropFixture(*record);
            BuildFixture(*record);
        }
    }
}

void PhysicsWorld::PullTransforms()
{
    for (Rigidbody2D* body : _bodies)
    {
        b2Body* b = body->_body;
        if (!b->IsEnabled() || !b->IsAwake() || b->GetType() == b2_staticBody)
        {
            continue;
        }
        const b2Vec2 p = b->GetPosition();
        const float angle = b->GetAngle();
        SceneObject& object = *body->Object();
        if (p.x != body->_pulledPosition.x || p.y != body->_pulledPosition.y)
        {
            // SetPosition, with the parent's map computed once for the depth and the inverse.
            const SceneObject* parent = object.Parent();
            const Affine3 parentToWorld = parent != nullptr ? parent->LocalToWorld() : Affine3{};
            const float z = parentToWorld.TransformPoint(object.LocalPosition()).z;
            Affine3 toParent;
            if (parentToWorld.Inverse(toParent))
            {
                object.SetLocalPosition(toParent.TransformPoint({p.x, p.y, z}));
            }
            body->_pulledPosition = {p.x, p.y};
        }
        if (angle != body->_pulledAngle)
        {
            object.SetAngleZ(angle / RadiansPerDegree);
            body->_pulledAngle = angle;
        }
    }
    // Writing a pose moves the object (and its children) rigidly with the body: that is no code
    // change to push back, and the shapes of the body's colliders stay as they are.
    for (Rigidbody2D* body : _bodies)
    {
        body->_syncedVersion = body->Object()->TransformVersion();
    }
    for (auto& record : _colliders)
    {
        if (record->owner != nullptr)
        {
            record->version = record->collider->Object()->TransformVersion();
        }
    }
}

} // namespace Platform
