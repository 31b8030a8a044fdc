#pragma once

#include "platform/base/EngineService.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace Platform
{

class Engine;
class Screen;

// The orthographic main camera of one engine: it looks along +z at the origin from z = -10 and
// shows 2 x orthographicSize world units of height over the screen's height in pixels. Screen
// points are in pixels, origin bottom-left, y up; the engine's screen size is read at each call.
// Reached as engine.GetService<Camera>().
class Camera : public EngineService
{
public:
    explicit Camera(Engine& engine);

    // The world point on the game's plane (z = 0) that shows at a screen point.
    Vec3 ScreenToWorld(Vec2 screenPoint) const;
    // Where a world point (its x, y) shows on the screen.
    Vec2 WorldToScreen(Vec2 worldPoint) const;
    // Screen point (x, y in pixels, z = distance in front of the camera) to world point.
    Vec3 ScreenToWorld(Vec3 screenPoint) const;
    // World point to screen point (z = distance in front of the camera).
    Vec3 WorldToScreen(Vec3 worldPoint) const;

    // Screen pixels per world unit, the same along x and y.
    float PixelsPerUnit() const;

    Vec3 position{0.0f, 0.0f, -10.0f};
    float orthographicSize = 5.0f; // half the visible height, in world units

private:
    const Screen& _screen;
};

} // namespace Platform
