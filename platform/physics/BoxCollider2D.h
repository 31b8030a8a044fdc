#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

namespace Platform
{

// A box collider: a rectangle of `size` centred on `offset`, in the object's local units (pixels
// under a canvas). The pointer's hit tests use it as it is, without physics; the physics layer
// follows live colliders through Scene::SetColliderListener, gives them fixtures on the body of
// the nearest Rigidbody2D (or a static body), and may keep its own record in Attachment().
class BoxCollider2D : public Component
{
public:
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size);
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    // A trigger is a sensor for the physics layer: bodies pass through it instead of colliding.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);

    // The physics layer's per-collider record (a fixture owner), or null; not owned.
    void* Attachment() const { return _attachment; }
    void SetAttachment(void* attachment) { _attachment = attachment; }

    bool HitTest(Vec2 screenPoint) const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 _size{1.0f, 1.0f};
    Vec2 _offset;
    bool _isTrigger = false;
    void* _attachment = nullptr;
};

} // namespace Platform
