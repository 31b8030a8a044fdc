#include "platform/physics/Rigidbody2D.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <numbers>

namespace Platform
{

namespace
{

constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

b2BodyType ToBox2D(Rigidbody2D::BodyType type)
{
    switch (type)
    {
    case Rigidbody2D::BodyType::Kinematic:
        return b2_kinematicBody;
    case Rigidbody2D::BodyType::Static:
        return b2_staticBody;
    case Rigidbody2D::BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

} // namespace

// A joint may still name this body without ever having been enabled, and a component of an object
// that never woke gets no OnDestroy: the destructor is the last chance to let go of it.
Rigidbody2D::~Rigidbody2D()
{
    ReleaseJoints();
}

void Rigidbody2D::ReleaseJoints()
{
    const std::vector<FixedJoint2D*> joints = std::move(_connectedJoints);
    _connectedJoints.clear();
    for (FixedJoint2D* joint : joints)
    {
        joint->Remove();
        joint->_connected = nullptr;
        joint->_connectedLost = true;
    }
}

void Rigidbody2D::SetType(BodyType type)
{
    if (_type == type)
    {
        return;
    }
    _type = type;
    if (_body != nullptr)
    {
        _body->SetType(ToBox2D(type));
        ApplyMass();
        WakeUp();
    }
}

void Rigidbody2D::SetMass(float mass)
{
    const float kept = mass > 0.0f ? mass : MinMass;
    if (_mass == kept)
    {
        return;
    }
    _mass = kept;
    ApplyMass();
    WakeUp();
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (_gravityScale == scale)
    {
        return;
    }
    _gravityScale = scale;
    if (_body != nullptr)
    {
        _body->SetGravityScale(scale);
        WakeUp();
    }
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    _linearDrag = drag;
    if (_body != nullptr)
    {
        _body->SetLinearDamping(drag);
    }
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    _angularDrag = drag;
    if (_body != nullptr)
    {
        _body->SetAngularDamping(drag);
    }
}

void Rigidbody2D::SetFixedRotation(bool fixed)
{
    if (_fixedRotation == fixed)
    {
        return;
    }
    _fixedRotation = fixed;
    if (_body != nullptr)
    {
        _body->SetFixedRotation(fixed);
        ApplyMass();
    }
}

Vec2 Rigidbody2D::Velocity() const
{
    if (_body == nullptr)
    {
        return _velocity;
    }
    const b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity)
{
    _velocity = velocity;
    if (_body != nullptr)
    {
        _body->SetLinearVelocity({velocity.x, velocity.y});
    }
}

float Rigidbody2D::AngularVelocity() const
{
    return _body == nullptr ? _angularVelocity : _body->GetAngularVelocity() * DegreesPerRadian;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    _angularVelocity = degreesPerSecond;
    if (_body != nullptr)
    {
        _body->SetAngularVelocity(degreesPerSecond / DegreesPerRadian);
    }
}

void Rigidbody2D::AddForce(Vec2 force)
{
    _force = _force + force;
}

void Rigidbody2D::OnEnable()
{
    if (_body == nullptr)
    {
        _world = &GetEngine().GetService<PhysicsWorld>();
        _body = _world->CreateBody(*this);
        _body->SetLinearVelocity({_velocity.x, _velocity.y});
        _body->SetAngularVelocity(_angularVelocity / DegreesPerRadian);
        return;
    }
    // Back from inactive: the object may have been moved meanwhile.
    const Vec3 p = Object()->Position();
    _body->SetTransform({p.x, p.y}, Object()->AngleZ() / DegreesPerRadian);
    _pulledPosition = {p.x, p.y};
    _pulledAngle = _body->GetAngle();
    _syncedVersion = Object()->TransformVersion();
    _body->SetEnabled(true);
}

void Rigidbody2D::OnDisable()
{
    _force = {};
    if (_body != nullptr)
    {
        _body->SetEnabled(false);
    }
}

void Rigidbody2D::OnDestroy()
{
    if (_body != nullptr)
    {
        const b2Vec2 v = _body->GetLinearVelocity();
        _velocity = {v.x, v.y};
        _world->DestroyBody(*this);
        _body = nullptr;
    }
}

void Rigidbody2D::ApplyMass()
{
    if (_body == nullptr || _body->GetType() != b2_dynamicBody)
    {
        return;
    }
    // Let Box2D find the centre and the inertia of the fixtures at density 1, then scale them
    // to our mass. Without fixtures (or with fixed rotation) there is no inertia: no rotation.
    _body->ResetMassData();
    b2MassData data;
    _body->GetMassData(&data);
    const float computedMass = data.mass;
    const float centroidInertia = data.I - computedMass * b2Dot(data.center, data.center);
    data.I = centroidInertia > 0.0f && computedMass > 0.0f
                 ? centroidInertia * (_mass / computedMass) + _mass * b2Dot(data.center, data.center)
                 : 0.0f;
    data.mass = _mass;
    _body->SetMassData(&data);
}

void Rigidbody2D::WakeUp()
{
    if (_body != nullptr && _type != BodyType::Static)
    {
        _body->SetAwake(true);
    }
}

} // namespace Platform
