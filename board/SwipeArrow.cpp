#include "board/SwipeArrow.h"

#include "platform/graphics/Painter.h"

#include <vector>

namespace QEL
{

using namespace Platform;

ScreenRect SwipeArrow::Bounds(const Painter& painter, const Placement& at) const
{
    if (at.size.x <= 0.0f || at.size.y <= 0.0f)
        return {};
    return painter.RectBounds(at.toWorld, at.size);
}

void SwipeArrow::Draw(Painter& painter, const Placement& at) const
{
    // In units of the half rectangle: a shaft of 0.3 heights up to 0.2 before the tip, then the head.
    auto arrow = [&](float grow, Rgba c) {
        const float hx = 0.5f * at.size.x + grow;
        const float hy = 0.5f * at.size.y + grow;
        const float d = direction < 0.0f ? -1.0f : 1.0f;
        const float neck = d * (hx - at.size.y);
        const float shaft = 0.3f * hy;
        const Vec2 local[7] = {
            {-d * hx, -shaft}, {neck, -shaft}, {neck, shaft}, {-d * hx, shaft}, // shaft
            {neck, -hy},       {d * hx, 0.0f}, {neck, hy},                      // head
        };
        std::vector<Painter::Vertex> v;
        for (const Vec2 p : local)
            v.push_back({painter.WorldToScreen(at.toWorld.TransformPoint({p.x, p.y, 0.0f})), c});
        painter.Triangles(v, {0, 1, 2, 0, 2, 3, 4, 5, 6});
    };
    arrow(0.12f * at.size.y, outline);
    arrow(0.0f, color);
}

} // namespace QEL
