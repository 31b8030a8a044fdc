#include "layout/Dimensions.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <stdexcept>
#include <string>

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

Vec2 Dimensions::GetSentenceCardSize() const
{
    return sentenceCardSize;
}

Vec2 Dimensions::SentenceCardStartLeft(int index, bool outside) const
{
    const float n = static_cast<float>(index + 1);
    const float m = static_cast<float>(2 * index + 1);
    const float s = outside ? ScreenW() : 0.0f;
    return {s + (padding * n + turnbarSize.x + 0.5f * sentenceCardSize.x * m),
            ScreenH() - padding - 0.5f * sentenceCardSize.y};
}

Vec2 Dimensions::SentenceCardStartRight(int index, bool outside) const
{
    const float n = static_cast<float>(index + 1);
    const float m = static_cast<float>(2 * index + 1);
    const float s = outside ? ScreenW() : 0.0f;
    return {ScreenW() - padding * n - turnbarSize.x - 0.5f * sentenceCardSize.x * m - s,
            ScreenH() - padding - 0.5f * sentenceCardSize.y};
}

Vec2 Dimensions::SentenceCardStartDropLeft(int index, bool outside) const
{
    const float n = static_cast<float>(index + 1);
    const float m = static_cast<float>(2 * index + 1);
    const float s = outside ? ScreenW() : 0.0f;
    return {s + (padding * n + turnbarSize.x + 0.5f * mainCardSize.x * m), 0.5f * ScreenH()};
}

Vec2 Dimensions::SentenceCardStartDropRight(int index, bool outside) const
{
    const float n = static_cast<float>(index + 1);
    const float m = static_cast<float>(2 * index + 1);
    const float s = outside ? ScreenW() : 0.0f;
    return {ScreenW() - padding * n - turnbarSize.x - 0.5f * mainCardSize.x * m - s, 0.5f * ScreenH()};
}

Vec2 Dimensions::GetSentenceCardLocation(Turn t, int index) const
{
    return S2W(t == Turn::Right ? SentenceCardStartRight(index, false) : SentenceCardStartLeft(index, false));
}

Vec2 Dimensions::GetSentenceCardLocationOut(Turn t, int index) const
{
    return S2W(t == Turn::Right ? SentenceCardStartRight(index, true) : SentenceCardStartLeft(index, true));
}

Vec2 Dimensions::GetSentenceCardDropLocation(Turn t, int index) const
{
    return S2W(t == Turn::Right ? SentenceCardStartDropRight(index, false)
                                : SentenceCardStartDropLeft(index, false));
}

Vec2 Dimensions::GetSentenceCardExitLocation(Turn t) const
{
    const float x =
        t == Turn::Right ? ScreenW() + 1.5f * sentenceCardSize.x : 0.0f - 1.5f * sentenceCardSize.x;
    return S2W({x, HalfDownH()});
}

Vec2 Dimensions::GetMainCardLocation(Turn t) const
{
    return t == Turn::Right ? mainCardLocRight : mainCardLocLeft;
}

Vec2 Dimensions::GetMainCardSize() const
{
    return mainCardSize;
}

Vec2 Dimensions::GetMatchingCardLocations(Turn t, int index) const
{
    if (index < 0 || index > 2)
    {
        throw std::out_of_range("Dimensions::GetMatchingCardLocations: index " + std::to_string(index) +
                                " is outside 0..2");
    }
    const auto& locs = t == Turn::Right ? matchingCardLocationsRight : matchingCardLocationsLeft;
    return locs[static_cast<std::size_t>(index)];
}

Vec2 Dimensions::GetMatchingCardSize() const
{
    return sentenceCardSize;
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

Vec2 Dimensions::GetBaseSize() const
{
    return {ScreenW(), sentenceCardSize.y};
}

Vec2 Dimensions::GetBaseLocation() const
{
    return S2W({HalfDownW(), 0.0f});
}

Vec2 Dimensions::GetSlotSize() const
{
    return {2.0f * sentenceCardSize.x, 0.4f * sentenceCardSize.y};
}

// The slots are centred on the exact screen centre, unlike the floor strip under them.
Vec2 Dimensions::GetSlotLocation(int index, int maxSize) const
{
    const float cw = sentenceCardSize.x;
    const float ch = sentenceCardSize.y;
    const float p = 2.0f * cw + padding;
    const float x =
        static_cast<float>(index) * p + (0.5f * ScreenW() - p * static_cast<float>(maxSize - 1) * 0.5f);
    const float y = ch * 0.5f + (ch * -0.4f) * 0.5f;
    return S2W({x, y});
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

Vec2 Dimensions::GetChoiceCardSize(int maxSize) const
{
    return maxSize > 4 ? choiceCardSize[1] : choiceCardSize[0];
}

std::vector<Vec2> Dimensions::GetChoiceCardLocations(int maxSize, Turn t) const
{
    return GetChoiceCardLocs(maxSize, t);
}

// The cards of Left are raised by one text row, except that in a single row both sides are raised.
std::vector<Vec2> Dimensions::GetChoiceCardLocs(int maxSize, Turn t) const
{
    const Vec2 size = GetChoiceCardSize(maxSize);
    const float tShift = size.y * TEXTRATIO;
    const float lower = GetLowerPaneHeight();
    const float w = ScreenW();
    const float bar = turnbarSize.x;

    float cx = (w - bar) * 0.5f;
    float yU = lower * 3.0f * 0.25f;
    float yD = lower * 0.25f;
    if (t != Turn::Right)
    {
        cx += bar;
        yU += tShift;
        yD += tShift;
    }

    if (maxSize <= 4)
    {
        return GetChoiceCardsRow(maxSize, {cx, tShift + lower * 0.5f}, size.x);
    }
    std::vector<Vec2> locs = GetChoiceCardsRow(4, {cx, yU}, size.x);
    const std::vector<Vec2> lowerRow = GetChoiceCardsRow(maxSize - 4, {cx, yD}, size.x);
    locs.insert(locs.end(), lowerRow.begin(), lowerRow.end());
    return locs;
}

// Built from the inside out, the right card of each pair before the left one; P between neighbours.
std::vector<Vec2> Dimensions::GetChoiceCardsRow(int rowSize, Vec2 center, float cardWidth) const
{
    std::vector<Vec2> locs;
    if (rowSize <= 0)
    {
        return locs;
    }
    locs.reserve(static_cast<std::size_t>(rowSize));
    if (rowSize % 2 == 1)
    {
        locs.push_back(S2W(center));
        for (int i = 0; i < (rowSize - 1) / 2; ++i)
        {
            const float fi = static_cast<float>(i);
            const float right =
                (fi + 0.5f) * cardWidth + (center.x + 0.5f * cardWidth + padding * (fi + 1.0f));
            const float left = center.x - 0.5f * cardWidth - padding * (fi + 1.0f) - (fi + 0.5f) * cardWidth;
            locs.push_back(S2W({right, center.y}));
            locs.push_back(S2W({left, center.y}));
        }
    }
    else
    {
        for (int i = 0; i < rowSize / 2; ++i)
        {
            const float fi = static_cast<float>(i);
            const float right = (fi + 0.5f) * cardWidth + (padding * fi + (center.x + 0.5f * padding));
            const float left = center.x - 0.5f * padding - padding * fi - (fi + 0.5f) * cardWidth;
            locs.push_back(S2W({right, center.y}));
            locs.push_back(S2W({left, center.y}));
        }
    }
    return locs;
}

Vec2 Dimensions::GetHorizontalSeparaterLoc() const
{
    return horizontalSepLoc;
}

Vec2 Dimensions::GetHorizontalSeparaterSize() const
{
    return hsepSize;
}

Vec2 Dimensions::GetVerticalSeparaterLoc() const
{
    return verticalSepLoc;
}

Vec2 Dimensions::GetVerticalSeparaterSize() const
{
    return vsepSize;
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

std::vector<Vec2> Dimensions::GetConversationCardLocations(int max, Turn /*t*/) const
{
    if (max < 0)
    {
        throw std::invalid_argument("Dimensions::GetConversationCardLocations: max " + std::to_string(max) +
                                    " is negative");
    }
    std::vector<Vec2> locs;
    locs.reserve(static_cast<std::size_t>(max));
    const float x0 = ScreenW() - padding - 0.5f * sentenceCardSize.x;
    const float y = ScreenH() - padding - 0.5f * sentenceCardSize.y;
    for (int i = 0; i < max; ++i)
    {
        locs.push_back(S2W({x0 - 0.25f * padding * static_cast<float>(i), y}));
    }
    return locs;
}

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
    return {0.4f * ScreenH(), 0.1f * ScreenH()};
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
