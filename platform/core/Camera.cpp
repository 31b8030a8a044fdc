/*
 * Converts between screen pixels and world units, with the camera's position at the screen's
 * centre. The Vec3 forms do the arithmetic and undo each other; the Vec2 forms call them and
 * discard depth.
 */
#include "platform/core/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace Platform
{

Camera::Camera(Engine& engine) : _screen(engine.GetService<Screen>()) {}

float Camera::PixelsPerUnit() const
{
    // A height of 1000 pixels with orthographicSize 5 gives 100 pixels per unit; the size must not
    // be zero.
    return static_cast<float>(_screen.Height()) / (2.0f * orthographicSize);
}

Vec3 Camera::ScreenToWorld(Vec2 screenPoint) const
{
    const Vec3 world = ScreenToWorld(Vec3{screenPoint.x, screenPoint.y, 0.0f});
    return {world.x, world.y, 0.0f};
}

Vec2 Camera::WorldToScreen(Vec2 worldPoint) const
{
    return WorldToScreen(Vec3{worldPoint.x, worldPoint.y, 0.0f}).XY();
}

Vec3 Camera::ScreenToWorld(Vec3 screenPoint) const
{
    const float ppu = PixelsPerUnit();
    const float halfW = static_cast<float>(_screen.Width()) * 0.5f;
    const float halfH = static_cast<float>(_screen.Height()) * 0.5f;
    // At 100 pixels per unit on a screen 800 wide, x = 600 lies 2 units right of the camera. Depth
    // is added unscaled.
    return {position.x + (screenPoint.x - halfW) / ppu, position.y + (screenPoint.y - halfH) / ppu,
            position.z + screenPoint.z};
}

Vec3 Camera::WorldToScreen(Vec3 worldPoint) const
{
    const float ppu = PixelsPerUnit();
    const float halfW = static_cast<float>(_screen.Width()) * 0.5f;
    const float halfH = static_cast<float>(_screen.Height()) * 0.5f;
    return {(worldPoint.x - position.x) * ppu + halfW, (worldPoint.y - position.y) * ppu + halfH,
            worldPoint.z - position.z};
}

} // namespace Platform
