#include "platform/physics/BoxCollider2D.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ColliderRegistry.h"

namespace Platform
{

BoxCollider2D::BoxCollider2D(const BoxCollider2DDef& def)
    : _size(def.size), _offset(def.offset), _isTrigger(def.isTrigger)
{
}

void BoxCollider2D::Changed()
{
    if (IsActiveAndEnabled())
    {
        GetEngine().GetService<ColliderRegistry>().Changed(*this);
    }
}

void BoxCollider2D::SetSize(Vec2 size)
{
    _size = size;
    Changed();
}

void BoxCollider2D::SetOffset(Vec2 offset)
{
    _offset = offset;
    Changed();
}

void BoxCollider2D::SetTrigger(bool trigger)
{
    _isTrigger = trigger;
    Changed();
}

void BoxCollider2D::OnEnable()
{
    GetEngine().GetService<ColliderRegistry>().Live(*this);
}

void BoxCollider2D::OnDisable()
{
    GetEngine().GetService<ColliderRegistry>().Gone(*this);
}

bool BoxCollider2D::HitTest(Vec2 screenPoint) const
{
    // Take the pointer into the object's local plane and test it against the box there, so that
    // rotated and scaled objects hit where they are drawn.
    const Vec3 world = GetEngine().GetService<Camera>().ScreenToWorld(screenPoint);
    const Affine3 toWorld = Object()->LocalToWorld();
    const Vec3 axisX = toWorld.Axis(0), axisY = toWorld.Axis(1);
    const float a = axisX.x, b = axisY.x;
    const float c = axisX.y, d = axisY.y;
    const float det = a * d - b * c;
    if (det > -1e-12f && det < 1e-12f)
    {
        return false; // flattened to a line: nothing to press
    }
    const float dx = world.x - toWorld.t.x;
    const float dy = world.y - toWorld.t.y;
    const float lx = (d * dx - b * dy) / det - _offset.x;
    const float ly = (a * dy - c * dx) / det - _offset.y;
    return lx >= -_size.x * 0.5f && lx <= _size.x * 0.5f && ly >= -_size.y * 0.5f && ly <= _size.y * 0.5f;
}

} // namespace Platform
