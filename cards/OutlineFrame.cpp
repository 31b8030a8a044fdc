/*
 * Draws the frame as four quads between the object's rectangle and a larger one around it, sharing
 * eight corners. Both rectangles come from the size passed in, so nothing is kept between draws.
 */
#include "cards/OutlineFrame.h"

#include "platform/graphics/Painter.h"

#include <vector>

namespace QEL
{

using namespace Platform;

ScreenRect OutlineFrame::Bounds(const Painter& painter, const Placement& at) const
{
    if (at.size.x <= 0.0f || at.size.y <= 0.0f)
        return {};
    // Thickness is added on both sides: 100 by 50 with thickness 4 gives 108 by 58.
    return painter.RectBounds(at.toWorld, at.size + Vec2{2.0f * thickness, 2.0f * thickness});
}

void OutlineFrame::Draw(Painter& painter, const Placement& at) const
{
    const Vec2 in = at.size * 0.5f;
    const Vec2 out = in + Vec2{thickness, thickness};
    // Corners counter-clockwise from bottom-left, the outer ring then the inner one.
    const Vec2 local[8] = {{-out.x, -out.y}, {out.x, -out.y}, {out.x, out.y}, {-out.x, out.y},
                           {-in.x, -in.y},   {in.x, -in.y},   {in.x, in.y},   {-in.x, in.y}};
    std::vector<Painter::Vertex> v;
    for (const Vec2 p : local)
        v.push_back({painter.WorldToScreen(at.toWorld.TransformPoint({p.x, p.y, 0.0f})), color});
    std::vector<int> indices;
    for (int side = 0; side < 4; ++side)
    {
        const int a = side;
        // The wrap closes the frame: side 3 joins corners 3 and 0, giving triangles 3, 0, 4 and 3,
        // 4, 7.
        const int b = (side + 1) % 4;
        indices.insert(indices.end(), {a, b, 4 + b, a, 4 + b, 4 + a});
    }
    painter.Triangles(v, indices);
}

} // namespace QEL
