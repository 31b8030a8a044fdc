#include "platform/core/Camera.h"

#include "platform/core/Screen.h"

namespace Platform
{

Camera& Camera::Main()
{
    static Camera camera;
    return camera;
}

float Camera::PixelsPerUnit() const
{
    return static_cast<float>(Screen::Height()) / (2.0f * orthographicSize);
}

Vec3 Camera::ScreenToWorld(Vec3 screenPoint) const
{
    const float ppu = PixelsPerUnit();
    const float halfW = static_cast<float>(Screen::Width()) * 0.5f;
    const float halfH = static_cast<float>(Screen::Height()) * 0.5f;
    return {position.x + (screenPoint.x - halfW) / ppu, position.y + (screenPoint.y - halfH) / ppu,
            position.z + screenPoint.z};
}

Vec3 Camera::WorldToScreen(Vec3 worldPoint) const
{
    const float ppu = PixelsPerUnit();
    const float halfW = static_cast<float>(Screen::Width()) * 0.5f;
    const float halfH = static_cast<float>(Screen::Height()) * 0.5f;
    return {(worldPoint.x - position.x) * ppu + halfW, (worldPoint.y - position.y) * ppu + halfH,
            worldPoint.z - position.z};
}

} // namespace Platform
