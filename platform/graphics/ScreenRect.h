#pragma once

#include "platform/core/Vec2.h"

#include <algorithm>

namespace Platform
{

// An axis-aligned box of the screen in pixels (origin bottom-left, y up): what a drawable may
// cover, so that the renderer can skip what is off the screen. The default box is empty.
struct ScreenRect
{
    float minX = 1e30f;
    float minY = 1e30f;
    float maxX = -1e30f;
    float maxY = -1e30f;

    bool Empty() const { return minX > maxX || minY > maxY; }
    void Include(Vec2 p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Grows the box by margin pixels on every side.
    void Inflate(float margin)
    {
        minX -= margin;
        minY -= margin;
        maxX += margin;
        maxY += margin;
    }
    bool Meets(const ScreenRect& other) const
    {
        return !Empty() && !other.Empty() && minX <= other.maxX && other.minX <= maxX && minY <= other.maxY &&
               other.minY <= maxY;
    }
};

} // namespace Platform
