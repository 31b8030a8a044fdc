#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace Platform
{

// Makes its object the root of the on-screen layer: at the world origin, scaled so that one local
// unit is one pixel of the screen. Rectangle sizes, collider sizes and drag offsets of the objects
// under it are then in pixels, while their world positions stay world units. The scale follows
// the engine's screen size and camera every frame.
class Canvas : public Component
{
public:
    // A screen point (pixels, origin bottom-left) in the canvas's local units (pixels, origin at
    // the screen centre), on the canvas's plane.
    Vec3 ScreenToLocal(Vec2 screenPoint) const;
    // A local point (its x, y) as a screen point in pixels.
    Vec2 LocalToScreen(Vec3 localPoint) const;

    void Refresh();

protected:
    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }
    // The scene's first object: its scale is new before the others lay out again.
    void OnScreenResized() override { Refresh(); }
};

} // namespace Platform
