#pragma once

namespace Platform
{

class BoxCollider2D;

// What the physics layer implements to follow the box colliders of a scene
// (ColliderRegistry::SetListener): a collider is live while it is enabled on an active object.
// Gone comes before the collider's destruction, so the listener may drop its fixture then.
class IColliderListener
{
public:
    virtual ~IColliderListener() = default;
    virtual void OnColliderLive(BoxCollider2D& collider) = 0;
    virtual void OnColliderGone(BoxCollider2D& collider) = 0;
    virtual void OnColliderChanged(BoxCollider2D& collider) = 0; // size, offset or trigger flag set
};

} // namespace Platform
