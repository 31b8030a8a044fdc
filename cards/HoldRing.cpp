/*
 * Builds the arc as a band of quads between an outer and an inner circle, recomputed from `fill`
 * at each draw. Points are laid out in local space around the centre, then taken through world to
 * screen. Bounds covers the whole rectangle however short the arc is.
 */
#include "cards/HoldRing.h"

#include "platform/graphics/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace QEL
{

using namespace Platform;

ScreenRect HoldRing::Bounds(const Painter& painter, const Placement& at) const
{
    if (fill <= 0.0f || at.size.x <= 0.0f || at.size.y <= 0.0f)
        return {};
    return painter.RectBounds(at.toWorld, at.size);
}

void HoldRing::Draw(Painter& painter, const Placement& at) const
{
    const float f = std::clamp(fill, 0.0f, 1.0f);
    if (f <= 0.0f)
        return;
    const float outer = 0.5f * std::min(at.size.x, at.size.y);
    // Thickness is a share of the diameter, hence the doubling: the inner radius is 0.72 of the
    // outer.
    const float inner = outer * (1.0f - 2.0f * Thickness);
    // A fill of 0.25 gives 12 steps and 26 vertices; a tiny one still gets one step.
    const int steps = std::max(1, static_cast<int>(std::ceil(f * Segments)));
    std::vector<Painter::Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(2 * static_cast<size_t>(steps + 1));
    for (int i = 0; i <= steps; ++i)
    {
        // From twelve o'clock, clockwise on the screen.
        const float a =
            std::numbers::pi_v<float> * (0.5f - 2.0f * f * static_cast<float>(i) / static_cast<float>(steps));
        const float c = std::cos(a);
        const float s = std::sin(a);
        for (const float r : {outer, inner})
            vertices.push_back(
                {painter.WorldToScreen(at.toWorld.TransformPoint({r * c, r * s, 0.0f})), color});
        if (i > 0)
        {
            const int k = 2 * i;
            indices.insert(indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
    }
    painter.Triangles(vertices, indices);
}

} // namespace QEL
