#include "layout/Dimensions.h"

#include "platform/core/Camera.h"

// The reward screen: the scratch card, its texts and done button, and the level progress bar.

namespace QEL
{

using Platform::Vec2;

// The bar's centre line lies 2P plus half a message text height below the screen's middle.
Vec2 Dimensions::GetLevelProgressLocation() const
{
    const float yb = HalfDownH() - 2.0f * padding - 0.5f * (0.3f * ScreenW() * 0.15f);
    return S2W({HalfDownW(), yb});
}

Vec2 Dimensions::GetLevelProgressMaskLocation() const
{
    const float yb = HalfDownH() - 2.0f * padding - 0.5f * (0.3f * ScreenW() * 0.15f);
    return S2W({0.0f, yb});
}

Vec2 Dimensions::GetLevelProgressSize() const
{
    return {ScreenW(), 2.0f * padding};
}

Vec2 Dimensions::GetScratchCardLocation() const
{
    return {0.0f, 0.0f};
}

Vec2 Dimensions::GetScratchCardSize() const
{
    return {0.6f * ScreenW(), 0.3f * ScreenW()};
}

Vec2 Dimensions::GetScratchCardFrontImageScale() const
{
    return {0.6f * ScreenW() / 400.0f * 100.0f, 0.3f * ScreenW() / 200.0f * 100.0f};
}

Vec2 Dimensions::GetScratchScale() const
{
    const float k = GetScratchCardFrontImageScale().x * 25.0f / 100.0f;
    return {k, k};
}

Vec2 Dimensions::GetInitialScratchPosition() const
{
    return S2W({HalfDownW() - 0.5f * 0.6f * ScreenW(), HalfDownH() - 0.5f * 0.3f * ScreenW()});
}

std::array<float, 2> Dimensions::GetScratchTextSizes() const
{
    const float cardHeight = 0.3f * ScreenW();
    return {cardHeight * 0.12f, cardHeight * 0.24f};
}

std::array<Vec2, 2> Dimensions::GetScratchTextPositions() const
{
    const std::array<float, 2> sizes = GetScratchTextSizes();
    const float ay = _camera.PixelsPerUnit();
    return {Vec2{0.0f, sizes[0] / (2.0f * ay) + padding / ay},
            Vec2{0.0f, -sizes[1] / (2.0f * ay) - padding / ay}};
}

Vec2 Dimensions::GetScratchDoneButtonSize() const
{
    return {0.4f * Base(), 0.1f * Base()};
}

Vec2 Dimensions::GetScratchDoneButtonPosition() const
{
    // The button's centre, so that the whole button sits 2P in from the bottom-right corner (centred
    // on the corner point itself, half of it would be off screen).
    const Vec2 size = GetScratchDoneButtonSize();
    return S2W({ScreenW() - 2.0f * padding - size.x / 2.0f, 2.0f * padding + size.y / 2.0f});
}

float Dimensions::GetScratchMessageTextSize() const
{
    return 0.3f * ScreenW() * 0.15f;
}

// The message line's bottom edge is one padding above the scratch card's top edge.
Vec2 Dimensions::GetScratchMessagePosition() const
{
    const float cardHeight = 0.3f * ScreenW();
    return S2W({HalfDownW(), HalfDownH() + 0.5f * cardHeight + 0.5f * (cardHeight * 0.15f) + padding});
}

} // namespace QEL
