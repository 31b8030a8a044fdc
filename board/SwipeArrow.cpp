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
    // A shaft of 0.6 heights up to a head as long as the rectangle is high; the outline is the same
    // arrow stretched by a border on each side, drawn first.
    const float hx = 0.5f * at.size.x;
    const float hy = 0.5f * at.size.y;
    const float d = direction < 0.0f ? -1.0f : 1.0f;
    const float neck = d * (hx - at.size.y);
    const float shaft = 0.3f * hy;
    const Vec2 local[7] = {
        {-d * hx, -shaft}, {neck, -shaft}, {neck, shaft}, {-d * hx, shaft}, // shaft
        {neck, -hy},       {d * hx, 0.0f}, {neck, hy},                      // head
    };
    const float border = 0.12f * at.size.y;
    auto arrow = [&](Vec2 stretch, Rgba c) {
        std::vector<Painter::Vertex> v;
        for (const Vec2 p : local)
            v.push_back(
                {painter.WorldToScreen(at.toWorld.TransformPoint({p.x * stretch.x, p.y * stretch.y, 0.0f})),
                 c});
        painter.Triangles(v, {0, 1, 2, 0, 2, 3, 4, 5, 6});
    };
    arrow({(hx + border) / hx, (hy + border) / hy}, outline);
    arrow({1.0f, 1.0f}, color);
}

} // namespace QEL
