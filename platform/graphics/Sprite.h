#pragma once

#include "platform/core/Vec2.h"

#include <memory>

namespace Platform
{

class Picture;

// A whole picture as a sprite, pivot at its centre. Images show sprites; the renderer uploads the
// picture once per renderer and shares that texture between every image that shows the sprite.
class Sprite
{
public:
    // nullptr for no picture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Picture> picture,
                                          float pixelsPerUnit = 100.0f);

    Sprite(std::shared_ptr<const Picture> picture, float pixelsPerUnit);

    const std::shared_ptr<const Picture>& GetPicture() const { return _picture; }
    int Width() const;                          // pixels
    int Height() const;                         // pixels
    Vec2 Pivot() const { return {0.5f, 0.5f}; } // normalised, from the bottom-left corner
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    Vec2 SizeInUnits() const; // world units at scale 1

private:
    std::shared_ptr<const Picture> _picture;
    float _pixelsPerUnit = 100.0f;
};

} // namespace Platform
