#pragma once

#include "platform/core/Rgba.h"
#include "platform/graphics/Drawable.h"

namespace QEL
{

// A dark frame just outside its object's rectangle, drawn over what is inside it (high contrast:
// the outline of a card's face and of a slot). Follows the rectangle as it is resized.
class OutlineFrame : public Platform::Drawable
{
public:
    float thickness = 4.0f; // local units (pixels under the canvas)
    Platform::Rgba color{0.0f, 0.0f, 0.0f, 1.0f};

    int DrawOrder() const override { return 1; }
    Platform::ScreenRect Bounds(const Platform::Painter& painter,
                                const Platform::Placement& at) const override;
    void Draw(Platform::Painter& painter, const Platform::Placement& at) const override;
};

} // namespace QEL
