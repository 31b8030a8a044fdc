/*
 * Sets the object's scale to one over the camera's pixels per unit, and converts points by
 * shifting the origin half a screen.
 */
#include "platform/graphics/Canvas.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace Platform
{

// On a screen 800 wide, x = 500 becomes 100 and x = 0 becomes -400.
Vec3 Canvas::ScreenToLocal(Vec2 screenPoint) const
{
    const Screen& screen = GetEngine().GetService<Screen>();
    return {screenPoint.x - static_cast<float>(screen.Width()) * 0.5f,
            screenPoint.y - static_cast<float>(screen.Height()) * 0.5f, 0.0f};
}

Vec2 Canvas::LocalToScreen(Vec3 localPoint) const
{
    const Screen& screen = GetEngine().GetService<Screen>();
    return {localPoint.x + static_cast<float>(screen.Width()) * 0.5f,
            localPoint.y + static_cast<float>(screen.Height()) * 0.5f};
}

void Canvas::Refresh()
{
    const float unit = 1.0f / GetEngine().GetService<Camera>().PixelsPerUnit();
    const Vec3 scale{unit, unit, unit};
    // Refresh runs every frame, so an unchanged scale is not written again.
    if (!(Object()->LocalScale() == scale))
    {
        Object()->SetLocalScale(scale);
    }
}

} // namespace Platform
