#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace Platform
{

// Makes its object the root of the on-screen layer: at the world origin, scaled so that one local
// unit is one pixel of the screen. Rectangle sizes, collider sizes and drag offsets of the objects
// under it are then in pixels, while their world positions stay world units. The scale follows
// the screen size and the main camera every frame.
class Canvas : public Component
{
public:
    // A screen point (pixels, origin bottom-left) in the canvas's local units (origin at the
    // screen centre).
    static Vec3 ScreenToLocal(Vec2 screenPoint);

    void Refresh();

protected:
    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }
};

} // namespace Platform
