#pragma once

#include "platform/core/Rgba.h"
#include "platform/graphics/Drawable.h"

#include <memory>

namespace Platform
{

class Sprite;

// A picture widget: the renderer stretches the sprite over the object's rectangle, multiplied by
// the colour (white leaves it as drawn, alpha 0 hides it). Without a sprite the rectangle is
// filled with the colour.
class Image : public Drawable
{
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    Rgba GetColor() const { return _color; }
    void SetColor(Rgba color) { _color = color; }

    ScreenRect Bounds(const Painter& painter, const Placement& at) const override;
    void Draw(Painter& painter, const Placement& at) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    Rgba _color;
};

} // namespace Platform
