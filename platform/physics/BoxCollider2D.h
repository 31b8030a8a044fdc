#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/physics/BoxCollider2DDef.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform
{

// A box collider: a rectangle of `size` centred on `offset`, in the object's local units (pixels
// under a canvas); the object's transform takes it into world units. The pointer's hit tests use
// it as it is, without physics. The physics layer follows live colliders through
// the ColliderRegistry and gives each a fixture, at the start of the next physics tick, on
// the body of the nearest Rigidbody2D at or above its object (or on a static body of its own);
// a setter marks it changed, and the next tick reshapes it once.
class BoxCollider2D : public Component
{
public:
    explicit BoxCollider2D(const BoxCollider2DDef& def = {});

    // Local units.
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size);
    // Of the box's centre from the object's origin, local units.
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    // A trigger is a sensor for the physics layer: bodies pass through it instead of colliding.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // Pixels, origin bottom-left.
    bool HitTest(Vec2 screenPoint) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void Changed();

    Vec2 _size{1.0f, 1.0f}; // local units
    Vec2 _offset;           // local units
    bool _isTrigger = false;
    PhysicsWorld::ColliderRecord* _record = nullptr; // the physics layer's, while live
};

} // namespace Platform
