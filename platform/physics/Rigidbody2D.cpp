/*
 * Stores a body's settings and passes them to the physics world, which owns the Box2D side. Until
 * the body is built, the pose and velocity getters answer from the object's transform or the
 * stored values; afterwards they read the body itself. Type, mass, gravity, drag and rotation
 * setters only store the value and raise one shared flag, while velocities are also written
 * straight through. The world is looked up on enabling, so the other lifecycle methods allow for a
 * component that never was enabled.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <numbers>

namespace Platform
{

namespace
{

constexpr float DegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

} // namespace

Rigidbody2D::Rigidbody2D(const Rigidbody2DDef& def)
    : _type(def.type), _mass(def.mass > 0.0f ? def.mass : MinMass), _gravityScale(def.gravityScale),
      _linearDrag(def.linearDrag), _angularDrag(def.angularDrag), _fixedRotation(def.fixedRotation),
      _velocity(def.velocity), _angularVelocity(def.angularVelocity)
{
}

// A joint may still name this body without ever having been enabled, and a component of an object
// that never woke gets no OnDestroy: the destructor is the last chance to let go of it.
Rigidbody2D::~Rigidbody2D()
{
    // Joints go before the body, because Box2D destroys the joints attached to a body along with
    // it.
    ReleaseJoints();
    if (_record != nullptr)
    {
        _world->DestroyBody(*this);
    }
}

void Rigidbody2D::ReleaseJoints()
{
    // Moving the list out leaves the member empty during the loop, so nothing done to it while a
    // joint is removed can upset the iteration.
    const std::vector<FixedJoint2D*> joints = std::move(_connectedJoints);
    _connectedJoints.clear();
    for (FixedJoint2D* joint : joints)
    {
        if (joint->_record != nullptr)
        {
            joint->_world->RemoveJoint(*joint->_record);
        }
        // Cleared even for a joint that was never built, which would otherwise keep a dangling
        // pointer to this body.
        joint->_connected = nullptr;
        joint->_connectedLost = true;
    }
}

void Rigidbody2D::MarkChanged()
{
    _settingsChanged = true;
}

void Rigidbody2D::SetType(BodyType type)
{
    if (_type != type)
    {
        _type = type;
        MarkChanged();
    }
}

void Rigidbody2D::SetMass(float mass)
{
    // Compared after clamping: SetMass(-5) on a body already at MinMass changes nothing and marks
    // nothing.
    const float kept = mass > 0.0f ? mass : MinMass;
    if (_mass != kept)
    {
        _mass = kept;
        MarkChanged();
    }
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (_gravityScale != scale)
    {
        _gravityScale = scale;
        MarkChanged();
    }
}

void Rigidbody2D::SetLinearDrag(float drag)
{
    if (_linearDrag != drag)
    {
        _linearDrag = drag;
        MarkChanged();
    }
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    if (_angularDrag != drag)
    {
        _angularDrag = drag;
        MarkChanged();
    }
}

void Rigidbody2D::SetFixedRotation(bool fixed)
{
    if (_fixedRotation != fixed)
    {
        _fixedRotation = fixed;
        MarkChanged();
    }
}

bool Rigidbody2D::IsBuilt() const
{
    return _record != nullptr && _record->body != nullptr;
}

Vec2 Rigidbody2D::Velocity() const
{
    if (!IsBuilt())
    {
        return _velocity;
    }
    const b2Vec2 v = _record->body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity)
{
    _velocity = velocity;
    if (IsBuilt())
    {
        _record->body->SetLinearVelocity({velocity.x, velocity.y});
    }
}

float Rigidbody2D::AngularVelocity() const
{
    return IsBuilt() ? _record->body->GetAngularVelocity() * DegreesPerRadian : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    _angularVelocity = degreesPerSecond;
    if (IsBuilt())
    {
        // Box2D turns in radians: 180 degrees per second goes in as about 3.14.
        _record->body->SetAngularVelocity(degreesPerSecond / DegreesPerRadian);
    }
}

void Rigidbody2D::AddForce(Vec2 force)
{
    _force = _force + force;
}

Vec2 Rigidbody2D::Position() const
{
    if (!IsBuilt())
    {
        const Vec3 p = Object()->Position();
        return {p.x, p.y};
    }
    const b2Vec2 p = _record->body->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::Rotation() const
{
    return IsBuilt() ? _record->body->GetAngle() * DegreesPerRadian : Object()->AngleZ();
}

float Rigidbody2D::Inertia() const
{
    if (!IsBuilt())
    {
        return 0.0f;
    }
    b2MassData data;
    _record->body->GetMassData(&data);
    // Box2D reports the inertia about the body's origin, so the parallel-axis term comes off. With
    // I = 20, a mass of 2 and the centre 3 units away, 20 - 2 * 9 leaves 2.
    return data.I - data.mass * b2Dot(data.center, data.center);
}

void Rigidbody2D::OnEnable()
{
    _world = &GetEngine().GetService<PhysicsWorld>();
    _world->BodyLive(*this);
}

void Rigidbody2D::OnDisable()
{
    _force = {};
    if (_world != nullptr)
    {
        _world->BodyInactive(*this);
    }
}

void Rigidbody2D::OnDestroy()
{
    if (_record != nullptr)
    {
        // Read while the body still exists, so that Velocity() can go on answering with the last
        // value.
        _velocity = Velocity();
        _world->DestroyBody(*this);
    }
}

} // namespace Platform
