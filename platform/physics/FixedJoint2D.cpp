#include "platform/physics/FixedJoint2D.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform
{

namespace
{

// A point in an object's local units, in the frame of the body at that object (its world
// position and angle, without its scale).
b2Vec2 InBodyFrame(const SceneObject& object, Vec2 localPoint)
{
    const Vec3 world = object.TransformPoint({localPoint.x, localPoint.y, 0.0f});
    const Vec3 origin = object.Position();
    const float angle = object.AngleZ() * (std::numbers::pi_v<float> / 180.0f);
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = world.x - origin.x, dy = world.y - origin.y;
    return {c * dx + s * dy, -s * dx + c * dy};
}

} // namespace

FixedJoint2D::~FixedJoint2D()
{
    if (_connected != nullptr)
    {
        std::erase(_connected->_connectedJoints, this);
    }
}

void FixedJoint2D::SetConnectedBody(Rigidbody2D* body)
{
    if (_connected != nullptr)
    {
        std::erase(_connected->_connectedJoints, this);
    }
    _connected = body;
    if (body != nullptr)
    {
        body->_connectedJoints.push_back(this);
    }
    _connectedLost = false;
    Rebuild();
}

void FixedJoint2D::SetAnchor(Vec2 anchor)
{
    _anchor = anchor;
    Rebuild();
}

void FixedJoint2D::SetConnectedAnchor(Vec2 anchor)
{
    _connectedAnchor = anchor;
    Rebuild();
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    _dampingRatio = ratio;
    Rebuild();
}

void FixedJoint2D::SetFrequency(float hertz)
{
    _frequency = hertz;
    Rebuild();
}

void FixedJoint2D::OnEnable()
{
    _world = &GetEngine().GetService<PhysicsWorld>();
    _world->JointLive(*this);
}

void FixedJoint2D::OnDisable()
{
    if (_world != nullptr)
    {
        _world->JointGone(*this);
    }
}

bool FixedJoint2D::Build()
{
    if (_joint != nullptr)
    {
        return true;
    }
    const Rigidbody2D* own = GetComponent<Rigidbody2D>();
    if (_connectedLost || own == nullptr || own->Body() == nullptr)
    {
        return false;
    }
    b2Body* bodyA = own->Body();
    b2Body* bodyB = _connected != nullptr ? _connected->Body() : _world->Ground();
    if (bodyB == nullptr || bodyB == bodyA)
    {
        return false;
    }

    b2WeldJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = InBodyFrame(*Object(), _anchor);
    def.localAnchorB = _connected != nullptr ? InBodyFrame(*_connected->Object(), _connectedAnchor)
                                             : b2Vec2(_connectedAnchor.x, _connectedAnchor.y);
    def.referenceAngle = bodyB->GetAngle() - bodyA->GetAngle();
    def.collideConnected = false;
    // A zero frequency gives zero stiffness, which Box2D's weld joint treats as rigid.
    b2AngularStiffness(def.stiffness, def.damping, _frequency, _dampingRatio, bodyA, bodyB);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _joint = _world->World().CreateJoint(&def);
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
    return true;
}

void FixedJoint2D::Remove()
{
    if (_joint != nullptr && _world != nullptr)
    {
        _world->World().DestroyJoint(_joint);
        _joint = nullptr;
    }
}

void FixedJoint2D::Rebuild()
{
    Remove();
    if (IsActiveAndEnabled() && _world != nullptr)
    {
        Build();
    }
}

} // namespace Platform
