#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

class b2Joint;

namespace Platform
{

class PhysicsWorld;
class Rigidbody2D;

// Holds the connected body fixed to the Rigidbody2D of its own object: a Box2D weld joint that
// keeps the anchor of its own body on the connected anchor of the other, and their relative angle
// as it was when the joint was made. Built while the component is enabled on an active object
// (as soon as both bodies exist), removed when it is disabled; changing a setting rebuilds it.
// With no connected body the connected anchor is a world point.
class FixedJoint2D : public Component
{
public:
    FixedJoint2D() = default;
    ~FixedJoint2D() override;

    Rigidbody2D* ConnectedBody() const { return _connected; }
    void SetConnectedBody(Rigidbody2D* body);
    // In the local units of this object (pixels under a canvas).
    Vec2 Anchor() const { return _anchor; }
    void SetAnchor(Vec2 anchor);
    // In the local units of the connected body's object.
    Vec2 ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    // The softness of the angular hold; a frequency of 0 Hz makes the joint rigid.
    float DampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);
    float Frequency() const { return _frequency; }
    void SetFrequency(float hertz);

    // The Box2D joint while built, else null.
    b2Joint* Joint() const { return _joint; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    // Builds the joint when both bodies exist; false while one is missing.
    bool Build();
    void Remove();
    void Rebuild();

    PhysicsWorld* _world = nullptr;
    b2Joint* _joint = nullptr; // owned by the world
    Rigidbody2D* _connected = nullptr;
    bool _connectedLost = false; // the connected body was destroyed: no joint until a new one is set
    Vec2 _anchor;
    Vec2 _connectedAnchor;
    float _dampingRatio = 0.0f;
    float _frequency = 0.0f; // hertz
};

} // namespace Platform
