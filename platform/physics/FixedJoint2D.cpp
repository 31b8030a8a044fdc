/*
 * Holds a weld's settings and its link with the connected body, and leaves the building to the
 * physics world. Setters store the value and flag the world's record of the joint; that record is
 * also what tells whether there is anything to flag, query or remove.
 */
#include "platform/physics/FixedJoint2D.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>

namespace Platform
{

FixedJoint2D::FixedJoint2D(const FixedJoint2DDef& def)
    : _connected(def.connectedBody), _anchor(def.anchor), _connectedAnchor(def.connectedAnchor),
      _dampingRatio(def.dampingRatio), _frequency(def.frequency)
{
    if (_connected != nullptr)
    {
        _connected->_connectedJoints.push_back(this);
    }
}

FixedJoint2D::~FixedJoint2D()
{
    if (_connected != nullptr)
    {
        std::erase(_connected->_connectedJoints, this);
    }
    // _world is null until the first OnEnable, so a joint that was never enabled must not reach
    // this call.
    if (_record != nullptr)
    {
        _world->JointGone(*this);
    }
}

void FixedJoint2D::MarkChanged(bool tuningOnly)
{
    if (_record != nullptr)
    {
        (tuningOnly ? _record->tuningChanged : _record->changed) = true;
    }
}

void FixedJoint2D::SetConnectedBody(Rigidbody2D* body)
{
    // Unlinking before linking keeps a single entry in the body's list even when the same body is
    // set again.
    if (_connected != nullptr)
    {
        std::erase(_connected->_connectedJoints, this);
    }
    _connected = body;
    if (body != nullptr)
    {
        body->_connectedJoints.push_back(this);
    }
    // Any explicit choice ends the lost state, even null, which then means holding to a world
    // point.
    _connectedLost = false;
    MarkChanged(false);
}

void FixedJoint2D::SetAnchor(Vec2 anchor)
{
    _anchor = anchor;
    MarkChanged(false);
}

void FixedJoint2D::SetConnectedAnchor(Vec2 anchor)
{
    _connectedAnchor = anchor;
    MarkChanged(false);
}

void FixedJoint2D::SetDampingRatio(float ratio)
{
    _dampingRatio = ratio;
    MarkChanged(true);
}

void FixedJoint2D::SetFrequency(float hertz)
{
    _frequency = hertz;
    MarkChanged(true);
}

bool FixedJoint2D::IsBuilt() const
{
    // A record can exist before a tick has built its joint, so both are tested.
    return _record != nullptr && _record->joint != nullptr;
}

std::pair<Rigidbody2D*, Rigidbody2D*> FixedJoint2D::JoinedBodies() const
{
    if (!IsBuilt())
    {
        return {nullptr, nullptr};
    }
    return {_record->bodyA, _record->bodyB};
}

void FixedJoint2D::OnEnable()
{
    _world = &GetEngine().GetService<PhysicsWorld>();
    _world->JointLive(*this);
}

void FixedJoint2D::OnDisable()
{
    if (_record != nullptr)
    {
        _world->JointGone(*this);
    }
}

} // namespace Platform
