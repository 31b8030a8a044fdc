/*
 * Answers where the picker's cards and separators go and how large they are. Fixed places and
 * sizes are read straight from members, while choice and conversation cards are worked out anew on
 * each call. Those positions are built in screen coordinates and pass through S2W once, as the
 * last step. For choice cards the count picks the card size and the number of rows, then a shared
 * helper spreads each row about its centre.
 */
#include "layout/Dimensions.h"

#include <stdexcept>
#include <string>

// The picker area: the main and matching cards, the choice cards and the conversation cards.

namespace QEL
{

using Platform::Vec2;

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
    // Checked while still signed, as a negative index would turn into a huge one in the cast
    // below.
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

Vec2 Dimensions::GetChoiceCardSize(int maxSize) const
{
    // The limit of 4 must match the one in GetChoiceCardLocs, or two rows would get the size meant
    // for one.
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

    // Centres the rows in the width the turn bar leaves free: with w 1000 and bar 100, Right gets
    // 450 and Left 550.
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
    // Seven cards give four above and three below, so index 4 is the lower row's middle card.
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
        // Width 100, padding 10 and centre 500 put three cards at 500, 610 and 390, in that order.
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
            // An even row has half a padding on each side of the centre: with the same numbers,
            // two cards land at 555 and 445.
            const float right = (fi + 0.5f) * cardWidth + (padding * fi + (center.x + 0.5f * padding));
            const float left = center.x - 0.5f * padding - padding * fi - (fi + 0.5f) * cardWidth;
            locs.push_back(S2W({right, center.y}));
            locs.push_back(S2W({left, center.y}));
        }
    }
    return locs;
}

std::vector<Vec2> Dimensions::GetConversationCardLocations(int max, Turn /*t*/) const
{
    // A negative max would become an enormous size in reserve.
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
        // Each card lies a quarter padding left of the one before, so they overlap as a pile
        // starting in the top right corner.
        locs.push_back(S2W({x0 - 0.25f * padding * static_cast<float>(i), y}));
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

} // namespace QEL
