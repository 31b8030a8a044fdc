#pragma once

#include "platform/core/Vec3.h"

namespace Platform
{

// The orthographic main camera: it looks along +z at the origin from z = -10 and shows
// 2 x OrthographicSize world units of height over the screen's height in pixels.
// Screen points are in pixels, origin bottom-left, y up; the screen size is read at each call.
class Camera
{
public:
    static Camera& Main();

    // Screen point (x, y in pixels, z = distance in front of the camera) to world point.
    Vec3 ScreenToWorld(Vec3 screenPoint) const;
    // World point to screen point (z = distance in front of the camera).
    Vec3 WorldToScreen(Vec3 worldPoint) const;

    float PixelsPerUnit() const;

    Vec3 position{0.0f, 0.0f, -10.0f};
    float orthographicSize = 5.0f; // half the visible height, in world units
};

} // namespace Platform
