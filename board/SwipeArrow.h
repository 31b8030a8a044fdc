#pragma once

#include "platform/core/Rgba.h"
#include "platform/graphics/Drawable.h"

namespace QEL
{

// The arrow on the swipe hint that points the way to swipe: a shaft and a head filling its object's
// rectangle, pointing right (`direction` 1) or left (-1). The hint sets the direction at each Show.
class SwipeArrow : public Platform::Drawable
{
public:
    float direction = 1.0f;
    Platform::Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Rgba outline{0.1f, 0.1f, 0.1f, 1.0f};

    int DrawOrder() const override { return 1; }
    Platform::ScreenRect Bounds(const Platform::Painter& painter,
                                const Platform::Placement& at) const override;
    void Draw(Platform::Painter& painter, const Platform::Placement& at) const override;
};

} // namespace QEL
