#pragma once

#include "platform/core/Affine3.h"
#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/graphics/ScreenRect.h"

namespace Platform
{

class Painter;

// Where a drawable's object is when it is drawn: its local-to-world map and its rectangle size
// (local units, pixels under a canvas).
struct Placement
{
    Affine3 toWorld;
    Vec2 size;
};

// Anything the renderer draws: a component that says where on the screen it may draw and draws
// itself through the painter. The renderer walks the active tree (parents before children,
// earlier siblings first) and draws each enabled drawable of an object by increasing DrawOrder()
// (ties in the order they were added): those of order 0 or less before the object's children,
// those above 0 after them (a cover over its card's pictures). A drawable whose Bounds() miss the
// screen is not drawn. A new kind of picture is a new drawable; the renderer needs no change.
class Drawable : public Component
{
public:
    virtual int DrawOrder() const { return 0; }
    // Screen pixels the drawable may cover; empty when it draws nothing now.
    virtual ScreenRect Bounds(const Painter& painter, const Placement& at) const = 0;
    virtual void Draw(Painter& painter, const Placement& at) const = 0;

protected:
    Drawable() = default;
};

} // namespace Platform
