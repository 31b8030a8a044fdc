#pragma once

#include "platform/core/Rgba.h"
#include "platform/graphics/Drawable.h"

namespace QEL
{

// The ring that fills around a button while a guarded press is held: an arc from the top, clockwise,
// over `fill` of the circle inscribed in its object's rectangle. Drawn by QELIconButton's ring object.
class HoldRing : public Platform::Drawable
{
public:
    static constexpr float Thickness = 0.14f; // of the ring's diameter
    static constexpr int Segments = 48;       // of the whole circle

    float fill = 0.0f; // 0..1; nothing is drawn at 0
    Platform::Rgba color{1.0f, 0.55f, 0.0f, 1.0f};

    Platform::ScreenRect Bounds(const Platform::Painter& painter,
                                const Platform::Placement& at) const override;
    void Draw(Platform::Painter& painter, const Platform::Placement& at) const override;
};

} // namespace QEL
