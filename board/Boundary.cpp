/*
 * Turns a wall kind into a pixel rectangle, places the object there through the camera and fits
 * its box collider to that rectangle. Draw remembers the kind it was given, so a resize repeats
 * the same work with the new screen's numbers, and a resize before the first Draw does nothing.
 */
#include "board/Boundary.h"

#include "layout/Dimensions.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider2D.h"

namespace QEL
{

using namespace Platform;

void Boundary::Draw(BoundaryType bt)
{
    const Screen& screen = GetEngine().GetService<Screen>();
    const Camera& camera = GetEngine().GetService<Camera>();
    const auto w = static_cast<float>(screen.Width());
    const auto h = static_cast<float>(screen.Height());
    _drawn = bt;
    SceneObject* o = Object();
    // Takes the centre in screen pixels; only that point goes through the camera, while the size
    // is set as given.
    auto place = [&](Vec2 size, Vec2 screenPoint, const char* name) {
        o->SetSize(size);
        o->SetPosition(camera.ScreenToWorld(screenPoint));
        o->SetName(name);
    };
    switch (bt)
    {
    case BoundaryType::Top:
        // Below the band that keeps what was said, when it shows, so that no card floats over it.
        place({w, 10}, {0.5f * w, h - Dimensions::Of(GetEngine()).GetHistoryBandSize().y}, "BTop");
        break;
    case BoundaryType::Left:
    case BoundaryType::Right: {
        // Open below, where the slots drive off the screen with their cards.
        const Dimensions& dims = Dimensions::Of(GetEngine());
        // Holds the wall's lower and upper ends in pixels: a span of (200, 1000) gives a wall 800
        // high centred at y = 600.
        const Vec2 span = dims.GetSideWallSpan();
        const bool left = bt == BoundaryType::Left;
        const float x = left ? dims.GetSideWallInset() : w - dims.GetSideWallInset();
        place({10, span.y - span.x}, {x, 0.5f * (span.x + span.y)}, left ? "BLeft" : "BRight");
        break;
    }
    case BoundaryType::Bottom:
        break;
    }
    // Reached for Bottom as well, where the collider takes the rectangle the object already has.
    if (auto* collider = GetComponent<BoxCollider2D>())
    {
        collider->SetSize(o->Size());
        collider->SetOffset({0, 0});
    }
}

void Boundary::OnScreenResized()
{
    if (_drawn)
        Draw(*_drawn);
}

} // namespace QEL
