#include "layout/Dimensions.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace QEL
{

using Platform::Vec2;

Dimensions& Dimensions::Of(Platform::Engine& engine)
{
    return engine.GetService<Dimensions>();
}

// The steps run in this order because each one reads fields set before it.
Dimensions::Dimensions(Platform::Engine& engine)
    : _screen(engine.GetService<Platform::Screen>()), _camera(engine.GetService<Platform::Camera>())
{
    const float w = ScreenW();
    const float h = ScreenH();

    W2S = _camera.WorldToScreen(Vec2{1.0f, 1.0f});

    turnbarSize = {0.15f * h, h};
    const float t = turnbarSize.x;
    turnbarLeftLoc = S2W({0.5f * t, 0.5f * h});
    turnbarRightLoc = S2W({w - 0.5f * t, 0.5f * h});

    padding = 0.02f * h;
    paddingWC = padding / W2S.x;

    const float ch = GetSentenceCardHeight();
    sentenceCardSize = {ch / CARDRATIO, ch};

    const float lower = GetLowerPaneHeight();

    // The main card of Right stands in the left half and that of Left in the right half.
    const float q = (w - t) * 0.5f * 0.5f;
    mainCardLocRight = S2W({t + q, 0.5f * lower});
    mainCardLocLeft = S2W({w - q - t, 0.5f * lower});

    const float mh = lower - 16.0f * padding;
    mainCardSize = {mh / CARDRATIO, mh};

    const float gh = (lower - 12.0f * padding) * 0.5f;
    const float gw = gh / CARDRATIO;
    matchingCardSize = {gw, gh};

    // Three matching cards per side: one centred on top, two side by side below it.
    const float g = (w - t) * 0.5f;
    const float l = (w - g) * 0.5f;
    const float yTop = lower - 0.5f * gh - 4.0f * padding;
    const float yLow = lower - 1.5f * gh - 5.0f * padding;
    const auto fill = [&](std::array<Vec2, 3>& locs, float xc) {
        locs[0] = S2W({xc, yTop});
        locs[1] = S2W({xc - padding - 0.5f * gw, yLow});
        locs[2] = S2W({xc + padding + 0.5f * gw, yLow});
    };
    fill(matchingCardLocationsRight, g + l);
    fill(matchingCardLocationsLeft, l);

    choiceCardSize = {mainCardSize, matchingCardSize};

    horizontalSepLoc = S2W({HalfDownW(), lower});
    verticalSepLoc = S2W({HalfDownW(), 0.5f * lower});
    hsepSize = {w - 0.5f * padding, 0.5f * padding};
    vsepSize = {0.5f * padding, lower - 0.5f * padding};
}

float Dimensions::ScreenW() const
{
    return static_cast<float>(_screen.Width());
}

float Dimensions::ScreenH() const
{
    return static_cast<float>(_screen.Height());
}

// The whole-number half, rounded down: on odd sizes it is half a pixel left of (or below) the true centre.
float Dimensions::HalfDownW() const
{
    return static_cast<float>(_screen.Width() / 2);
}

float Dimensions::HalfDownH() const
{
    return static_cast<float>(_screen.Height() / 2);
}

Vec2 Dimensions::S2W(Vec2 v) const
{
    return _camera.ScreenToWorld(v).XY();
}

float Dimensions::S2WDist(float d) const
{
    // Read from the camera each time, so that it follows a changed screen.
    return d / _camera.PixelsPerUnit();
}

float Dimensions::PaddingWC() const
{
    return paddingWC;
}

float Dimensions::GetSentenceCardHeight() const
{
    return 0.25f * ScreenH() - 2.0f * padding;
}

// The top band holds a card row with a text row above and below each card.
float Dimensions::GetLowerPaneHeight() const
{
    return ScreenH() - 2.5f * padding - (1.0f + 2.0f * TEXTRATIO) * GetSentenceCardHeight();
}

Vec2 Dimensions::GetTurnbarLocation(Turn t) const
{
    return t == Turn::Right ? turnbarRightLoc : turnbarLeftLoc;
}

Vec2 Dimensions::GetTurnbarSize() const
{
    return turnbarSize;
}

float Dimensions::GetCardTextSize(Vec2 cardSize) const
{
    return cardSize.y * TEXTRATIO;
}

// The text row is TEXTRATIO of the card high and sits half a padding below the card's bottom edge.
Vec2 Dimensions::GetCardTextLocation(Vec2 pos, Vec2 cardSize) const
{
    const float ay = _camera.PixelsPerUnit();
    const float h = cardSize.y / ay;
    return {pos.x, pos.y - 0.5f * h - padding / (2.0f * ay) - 0.5f * TEXTRATIO * h};
}

float Dimensions::GetCardLevelTextSize(Vec2 cardSize) const
{
    return cardSize.y * TEXTRATIO;
}

Vec2 Dimensions::GetCardLevelTextLocation(Vec2 pos, Vec2 cardSize) const
{
    const float ay = _camera.PixelsPerUnit();
    const float h = cardSize.y / ay;
    return {pos.x, pos.y + 0.5f * h + padding / (2.0f * ay) + 0.5f * TEXTRATIO * h};
}

Vec2 Dimensions::GetTurnIndicatorSize() const
{
    const float k = 0.5f * ScreenH() - padding;
    return {k / 3.0f, k};
}

// The two figures stand side by side, touching at the screen's centre line.
Vec2 Dimensions::GetTurnIndicatorPosition(Turn t) const
{
    const float k = 0.5f * ScreenH() - padding;
    const float halfFigure = 0.5f * k / 3.0f;
    const float x = t == Turn::Right ? 0.5f * ScreenW() + halfFigure : 0.5f * ScreenW() - halfFigure;
    return S2W({x, 0.5f * ScreenH() - 0.25f * k});
}

Vec2 Dimensions::GetIconButtonSize() const
{
    const float side = 0.4f * sentenceCardSize.x;
    return {side, side};
}

Vec2 Dimensions::GetRefreshButtonPosition() const
{
    const float inset = 0.4f * sentenceCardSize.x;
    return S2W({ScreenW() - inset, ScreenH() - inset});
}

Vec2 Dimensions::GetHomeButtonPosition() const
{
    const float inset = 0.4f * sentenceCardSize.x;
    return S2W({inset, ScreenH() - inset});
}

Vec2 Dimensions::GetTurnHintLocation(Turn turn) const
{
    const float x = (turn == Turn::Right ? turnbarRightLoc : turnbarLeftLoc).x;
    return {x, S2W({ScreenW(), sentenceCardSize.y}).y};
}

} // namespace QEL
