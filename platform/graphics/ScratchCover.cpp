#include "platform/graphics/ScratchCover.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/StampMask.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

ScratchCover::ScratchCover() : _mask(std::make_shared<StampMask>()) {}

ScratchCover::~ScratchCover() = default;

bool ScratchCover::Stamp(Vec2 screenPoint, float radius)
{
    Affine3 toWorld = Object()->LocalToWorld();
    Affine3 toLocal;
    if (!(radius > 0.0f) || !toWorld.Inverse(toLocal))
        return false;
    // The camera looks along world z: the screen point is a line of world points, which meets
    // the cover's plane (local z = 0) once unless the cover is seen edge-on.
    const Camera& camera = GetEngine().GetService<Camera>();
    Vec3 onLine = toLocal.TransformPoint(camera.ScreenToWorld(Vec3{screenPoint.x, screenPoint.y, 0.0f}));
    Vec3 along = toLocal.TransformVector({0.0f, 0.0f, 1.0f});
    if (std::fabs(along.z) < 1e-6f)
        return false;
    Vec3 local = onLine - along * (onLine.z / along.z);
    // The radius is in screen pixels: in local units it shrinks with the cover's scale on screen.
    Vec3 up = toWorld.TransformVector({0.0f, 1.0f, 0.0f});
    float pixelsPerLocal = std::hypot(up.x, up.y) * camera.PixelsPerUnit();
    if (!(pixelsPerLocal > 0.0f))
        return false;
    _mask->Add({{local.x, local.y}, radius / pixelsPerLocal});
    return true;
}

void ScratchCover::StampLine(Vec2 from, Vec2 to, float radius)
{
    if (!(radius > 0.0f))
        return;
    // Discs half a radius apart: the edge of the rubbed path stays within an eighth of a radius
    // of a straight line.
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    const int steps = std::min(static_cast<int>(std::ceil(length / (radius * 0.5f))), 10000);
    for (int i = 0; i <= steps; ++i)
    {
        float t = steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
        Stamp(from + (to - from) * t, radius);
    }
}

void ScratchCover::Reset()
{
    _mask->Clear();
    _uncovered.clear();
    _counted = 0;
}

float ScratchCover::UncoveredFraction() const
{
    Vec2 size = Object()->Size();
    if (!(size == _countedSize) || _uncovered.empty() || _counted > _mask->Discs().size())
    {
        _uncovered.assign(kCells * kCells, false);
        _counted = 0;
        _countedSize = size;
    }
    // A cell is uncovered once a disc holds its centre; only discs stamped since are looked at.
    const auto& discs = _mask->Discs();
    const float cw = size.x / kCells;
    const float ch = size.y / kCells;
    for (; _counted < discs.size(); ++_counted)
    {
        const StampMask::Disc& d = discs[_counted];
        for (int row = 0; row < kCells; ++row)
            for (int col = 0; col < kCells; ++col)
            {
                float x = -size.x * 0.5f + (static_cast<float>(col) + 0.5f) * cw;
                float y = size.y * 0.5f - (static_cast<float>(row) + 0.5f) * ch;
                if (std::hypot(x - d.centre.x, y - d.centre.y) <= d.radius)
                    _uncovered[static_cast<std::size_t>(row * kCells + col)] = true;
            }
    }
    auto count = std::count(_uncovered.begin(), _uncovered.end(), true);
    return static_cast<float>(count) / static_cast<float>(kCells * kCells);
}

ScreenRect ScratchCover::Bounds(const Painter& painter, const Placement& at) const
{
    if (std::lround(std::clamp(_color.a, 0.0f, 1.0f) * 255.0f) == 0 || at.size.x == 0.0f || at.size.y == 0.0f)
        return {};
    return painter.RectBounds(at.toWorld, at.size);
}

void ScratchCover::Draw(Painter& painter, const Placement& at) const
{
    static const std::shared_ptr<const Picture> kNone;
    painter.MaskedRect(at.toWorld, at.size, _sprite != nullptr ? _sprite->GetPicture() : kNone, _color,
                       _mask);
}

} // namespace Platform
