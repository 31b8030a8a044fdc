#include "layout/Dimensions.h"

#include "layout/QELSettings.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <algorithm>

namespace QEL
{

using Platform::Vec2;

Dimensions& Dimensions::Of(Platform::Engine& engine)
{
    Dimensions& dims = engine.GetService<Dimensions>();
    dims.Refresh();
    return dims;
}

Dimensions::Dimensions(Platform::Engine& engine)
    : _engine(engine), _screen(engine.GetService<Platform::Screen>()),
      _camera(engine.GetService<Platform::Camera>())
{
    Compute();
}

void Dimensions::Refresh()
{
    if (_screen.Width() != _laidOutWidth || _screen.Height() != _laidOutHeight)
        Compute();
}

// The steps run in this order because each one reads fields set before it.
void Dimensions::Compute()
{
    _laidOutWidth = _screen.Width();
    _laidOutHeight = _screen.Height();
    const float w = ScreenW();
    const float h = ScreenH();

    W2S = _camera.WorldToScreen(Vec2{1.0f, 1.0f});

    // The sizes follow the short side: the height of a landscape screen, the width of a portrait one.
    const float b = Base();
    turnbarSize = {0.15f * b, h};
    const float t = turnbarSize.x;
    turnbarLeftLoc = S2W({0.5f * t, 0.5f * h});
    turnbarRightLoc = S2W({w - 0.5f * t, 0.5f * h});

    padding = 0.02f * b;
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

bool Dimensions::Portrait() const
{
    return _screen.Height() > _screen.Width();
}

float Dimensions::Base() const
{
    return Portrait() ? ScreenW() : ScreenH();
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
    return 0.25f * Base() - 2.0f * padding;
}

// The top band holds a card row with a text row above and below each card. A portrait screen's pane is
// that of a square screen of its width, so that its cards keep a landscape card's shape beside its width.
float Dimensions::GetLowerPaneHeight() const
{
    return Base() - 2.5f * padding - (1.0f + 2.0f * TEXTRATIO) * GetSentenceCardHeight();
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
    return std::max(cardSize.y * TEXTRATIO * CaptionScale(), MinCaptionSize);
}

float Dimensions::CardScale() const
{
    const QELSettings* settings = _engine.FindService<QELSettings>();
    return settings != nullptr ? std::clamp(settings->Get().cardScale, 0.75f, 1.5f) : 1.0f;
}

float Dimensions::CaptionScale() const
{
    const QELSettings* settings = _engine.FindService<QELSettings>();
    return settings != nullptr ? std::clamp(settings->Get().captionScale, 1.0f, 2.0f) : 1.0f;
}

// The text row is TEXTRATIO of the card high and sits half a padding below the card's bottom edge.
// A larger caption (its background four text heights tall, centred on the row) grows downwards, so
// that it covers no more of the picture than the default one does.
Vec2 Dimensions::GetCardTextLocation(Vec2 pos, Vec2 cardSize) const
{
    const float ay = _camera.PixelsPerUnit();
    const float h = cardSize.y / ay;
    const float grown = 2.0f * TEXTRATIO * h * (CaptionScale() - 1.0f);
    return {pos.x, pos.y - 0.5f * h - padding / (2.0f * ay) - 0.5f * TEXTRATIO * h - grown};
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
    const float k = 0.5f * Base() - padding;
    return {k / 3.0f, k};
}

// The two figures stand side by side, touching at the screen's centre line: across the middle of a
// landscape screen, on the water of a portrait one, and in any case clear of the cards standing on the
// sentence's slots (above its top row), as far as the screen's height below the history band leaves room
// for them. They are drawn over the floating cards, and so must not stand over a placed one.
Vec2 Dimensions::GetTurnIndicatorPosition(Turn t, int slotCount) const
{
    const float k = 0.5f * Base() - padding;
    const float halfFigure = 0.5f * k / 3.0f;
    const float x = t == Turn::Right ? 0.5f * ScreenW() + halfFigure : 0.5f * ScreenW() - halfFigure;
    const float y = Portrait() ? sentenceCardSize.y + 0.5f * k : 0.5f * ScreenH() - 0.25f * k;
    const float clear = SlotRowsTop(slotCount) + padding + 0.5f * k;
    const float highest = ScreenH() - GetHistoryBandSize().y - padding - 0.5f * k;
    return S2W({x, std::max(y, std::min(clear, highest))});
}

Vec2 Dimensions::GetIconButtonSize() const
{
    const float side = 0.4f * sentenceCardSize.x * ButtonScale();
    return {side, side};
}

float Dimensions::ButtonScale() const
{
    const QELSettings* settings = _engine.FindService<QELSettings>();
    return settings != nullptr ? std::clamp(settings->Get().buttonScale, 1.0f, 2.0f) : 1.0f;
}

// The buttons' centres stay 0.4 card widths in from the corner; a larger button moves in just enough
// to keep a tenth of that between it and the edges.
float Dimensions::ButtonInset() const
{
    const float base = 0.4f * sentenceCardSize.x;
    return std::max(base, 0.5f * GetIconButtonSize().x + 0.25f * base);
}

Vec2 Dimensions::GetHistoryBandSize() const
{
    const QELSettings* settings = _engine.FindService<QELSettings>();
    if (settings == nullptr || !settings->Get().history)
        return {0.0f, 0.0f};
    // Clear of both buttons by a quarter of their inset, and two rows of 0.3 card heights.
    const float side = ButtonInset() + 0.5f * GetIconButtonSize().x + 0.25f * ButtonInset();
    return {std::max(0.0f, ScreenW() - 2.0f * side), 0.6f * sentenceCardSize.y};
}

Vec2 Dimensions::GetHistoryBandLocation() const
{
    return S2W({0.5f * ScreenW(), ScreenH() - 0.5f * GetHistoryBandSize().y});
}

Vec2 Dimensions::GetRefreshButtonPosition() const
{
    const float inset = ButtonInset();
    return S2W({ScreenW() - inset, ScreenH() - inset});
}

Vec2 Dimensions::GetHomeButtonPosition() const
{
    const float inset = ButtonInset();
    return S2W({inset, ScreenH() - inset});
}

Vec2 Dimensions::GetTurnHintLocation(Turn turn) const
{
    const float x = (turn == Turn::Right ? turnbarRightLoc : turnbarLeftLoc).x;
    return {x, S2W({ScreenW(), sentenceCardSize.y}).y};
}

} // namespace QEL
