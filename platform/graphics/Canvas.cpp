#include "platform/graphics/Canvas.h"

#include "platform/core/Camera.h"
#include "platform/core/Screen.h"

namespace Platform
{

Vec3 Canvas::ScreenToLocal(Vec2 screenPoint)
{
    return {screenPoint.x - static_cast<float>(Screen::Width()) * 0.5f,
            screenPoint.y - static_cast<float>(Screen::Height()) * 0.5f, 0.0f};
}

void Canvas::Refresh()
{
    const float unit = 1.0f / Camera::Main().PixelsPerUnit();
    const Vec3 scale{unit, unit, unit};
    if (!(Object()->LocalScale() == scale))
    {
        Object()->SetLocalScale(scale);
    }
}

} // namespace Platform
