#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/physics/FixedJoint2DDef.h"
#include "platform/physics/PhysicsWorld.h"

#include <utility>

namespace Platform
{

class Rigidbody2D;

// Holds the connected body fixed to the Rigidbody2D of its own object: a weld that keeps the
// anchor of its own body on the connected anchor of the other, and their relative angle as it was
// when the joint was built. Anchors are in local units (pixels under a canvas), positions in world
// units: each object's transform takes its anchor into the world when the joint is built.
//
// Give its settings to AddComponent (FixedJoint2DDef) or set them in the same frame: the joint is
// built at the start of the next physics tick, once both bodies are built, and never before with
// other bodies; a setter marks it changed and the next tick rebuilds it once (or only retunes its
// spring). It is removed at once when disabled or when the connected body is destroyed (it then
// stays loose until given a new body). With no connected body the connected anchor is a world
// point.
class FixedJoint2D : public Component
{
public:
    explicit FixedJoint2D(const FixedJoint2DDef& def = {});
    ~FixedJoint2D() override;

    Rigidbody2D* ConnectedBody() const { return _connected; }
    void SetConnectedBody(Rigidbody2D* body);
    // In the local units of this object (pixels under a canvas).
    Vec2 Anchor() const { return _anchor; }
    void SetAnchor(Vec2 anchor);
    // In the local units of the connected body's object; in world units without a connected body.
    Vec2 ConnectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    // The softness of the angular hold: 0 undamped, 1 critically damped.
    float DampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float ratio);
    // Hertz; 0 makes the joint rigid.
    float Frequency() const { return _frequency; }
    void SetFrequency(float hertz);

    // Has a physics tick built the joint (and not removed it since)?
    bool IsBuilt() const;
    // The bodies the built joint holds together: this object's Rigidbody2D and the connected one
    // (null when it holds to a world point); both null while it is not built.
    std::pair<Rigidbody2D*, Rigidbody2D*> JoinedBodies() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    void MarkChanged(bool tuningOnly);

    PhysicsWorld* _world = nullptr;
    PhysicsWorld::JointRecord* _record = nullptr; // owned by the world while live
    Rigidbody2D* _connected = nullptr;
    bool _connectedLost = false; // the connected body was destroyed: no joint until a new one is set
    Vec2 _anchor;                // local units
    Vec2 _connectedAnchor;       // local units of the connected object, or world units
    float _dampingRatio = 0.0f;
    float _frequency = 0.0f; // hertz
};

} // namespace Platform
