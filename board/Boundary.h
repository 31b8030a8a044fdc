#pragma once

#include "board/BoundaryType.h"
#include "platform/core/Component.h"

#include <optional>

namespace QEL
{

// A wall that keeps the floating cards on the screen, on an object (under the canvas) with a box
// collider. The play area draws Left, Right and Top for every sentence; the water is the bottom.
class Boundary : public Platform::Component
{
public:
    // Sizes, places and names the wall for the engine's screen: Top (W x 10 at the top edge),
    // Left and Right (10 x 0.6 H on the side edges, centred at 0.75 H); Bottom keeps the template's
    // rectangle and place. The collider then takes the rectangle's size, centred.
    void Draw(BoundaryType bt);

protected:
    // The wall drawn last is drawn again for the new size.
    void OnScreenResized() override;

private:
    std::optional<BoundaryType> _drawn;
};

} // namespace QEL
