/*
 * Hands the object's rectangle to the painter with the sprite's picture, or with a null one for a
 * plain fill.
 */
#include "platform/graphics/Image.h"

#include "platform/graphics/Painter.h"
#include "platform/graphics/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

// Rounds alpha as the painter does: 0.001 gives 0.255, hence 0 and empty bounds.
ScreenRect Image::Bounds(const Painter& painter, const Placement& at) const
{
    // An alpha that rounds to 0 draws nothing.
    if (std::lround(std::clamp(_color.a, 0.0f, 1.0f) * 255.0f) == 0 || at.size.x == 0.0f || at.size.y == 0.0f)
        return {};
    return painter.RectBounds(at.toWorld, at.size);
}

void Image::Draw(Painter& painter, const Placement& at) const
{
    static const std::shared_ptr<const Picture> kNone;
    painter.Rect(at.toWorld, at.size, _sprite != nullptr ? _sprite->GetPicture() : kNone, _color);
}

} // namespace Platform
