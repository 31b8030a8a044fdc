#include "layout/Dimensions.h"

#include <algorithm>

// The sentence area: the row of sentence cards of each side, the floor strip and the slots.

namespace QEL
{

using Platform::Vec2;

Vec2 Dimensions::GetSentenceCardSize() const
{
    return sentenceCardSize;
}

int Dimensions::SentenceCardsPerRow(float scale) const
{
    const float pitch = scale * sentenceCardSize.x + padding;
    return std::max(1, static_cast<int>((ScreenW() - turnbarSize.x - padding) / pitch));
}

// The cards stand in a row along the top; those that do not fit between the turn bar and the far edge go
// on in rows below, each a card and its caption lower. A portrait screen's first row stands below the
// history band when it shows.
Vec2 Dimensions::SentenceCardRowPlace(int index, float scale) const
{
    const int perRow = SentenceCardsPerRow(scale);
    const float ch = scale * sentenceCardSize.y;
    const float rowPitch = (1.0f + 2.0f * TEXTRATIO * CaptionScale()) * ch + padding;
    const float top = Portrait() ? ScreenH() - GetHistoryBandSize().y - padding - 0.5f * ch
                                 : ScreenH() - padding - 0.5f * sentenceCardSize.y;
    return {static_cast<float>(index % perRow), top - static_cast<float>(index / perRow) * rowPitch};
}

Vec2 Dimensions::SentenceCardStartLeft(int index, bool outside, float scale) const
{
    const float cw = scale * sentenceCardSize.x;
    const Vec2 place = SentenceCardRowPlace(index, scale);
    const float n = place.x + 1.0f;
    const float m = 2.0f * place.x + 1.0f;
    const float s = outside ? ScreenW() : 0.0f;
    return {s + (padding * n + turnbarSize.x + 0.5f * cw * m), place.y};
}

Vec2 Dimensions::SentenceCardStartRight(int index, bool outside, float scale) const
{
    const float cw = scale * sentenceCardSize.x;
    const Vec2 place = SentenceCardRowPlace(index, scale);
    const float n = place.x + 1.0f;
    const float m = 2.0f * place.x + 1.0f;
    const float s = outside ? ScreenW() : 0.0f;
    return {ScreenW() - padding * n - turnbarSize.x - 0.5f * cw * m - s, place.y};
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

Vec2 Dimensions::GetSentenceCardLocation(Turn t, int index, float scale) const
{
    return S2W(t == Turn::Right ? SentenceCardStartRight(index, false, scale)
                                : SentenceCardStartLeft(index, false, scale));
}

Vec2 Dimensions::GetSentenceCardLocationOut(Turn t, int index, float scale) const
{
    return S2W(t == Turn::Right ? SentenceCardStartRight(index, true, scale)
                                : SentenceCardStartLeft(index, true, scale));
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

Vec2 Dimensions::GetBaseSize() const
{
    return {ScreenW(), sentenceCardSize.y};
}

Vec2 Dimensions::GetBaseLocation() const
{
    return S2W({HalfDownW(), 0.0f});
}

float Dimensions::GetWaterDensityScale() const
{
    // And a narrower slot of the same mass floats as high in water denser by as much.
    const float ratio = ScreenH() / Base();
    return ratio * ratio * 2.0f / SlotWidthInCards();
}

// On a landscape screen the walls cover the upper 55 % of the sides; a portrait screen's cards float
// in rows far lower, so there the walls reach down to two card heights above the slots.
Vec2 Dimensions::GetSideWallSpan() const
{
    const float h = ScreenH();
    return {Portrait() ? 2.0f * sentenceCardSize.y : 0.45f * h, 1.05f * h};
}

float Dimensions::GetSideWallInset() const
{
    return Portrait() ? padding : 0.0f;
}

// The gap between two slots: a padding, but no more than 2 % of the width, so that a tall screen's padding
// (a share of its height) does not eat the row's width. On a landscape screen it is the padding.
float Dimensions::SlotGap() const
{
    return std::min(padding, 0.02f * ScreenW());
}

// A slot is two card widths wide; on a portrait screen, where the row has far less width for as many
// slots, 1.4 card widths, still wider than a card and its caption, so that the cards shrink less.
float Dimensions::SlotWidthInCards() const
{
    return Portrait() ? 1.4f : 2.0f;
}

// The scale at which `perRow` slots side by side fit the width: the player's cardScale where they fit
// at it, otherwise just small enough to fit. The gaps stay as they are, with one at each edge; only the
// slots and cards give way.
float Dimensions::SlotRowScale(int perRow) const
{
    const float n = static_cast<float>(std::max(perRow, 1));
    const float cw = sentenceCardSize.x;
    const float gap = SlotGap();
    const float wanted = CardScale();
    const float k = SlotWidthInCards();
    if (n * k * cw * wanted + (n - 1.0f) * gap <= ScreenW())
        return wanted;
    return std::max(ScreenW() - (n + 1.0f) * gap, 0.0f) / (k * n * cw);
}

// A long sentence whose one row would shrink its cards below two thirds of the player's size takes a
// second row (and on a narrow screen a third), so that its pictures and captions stay readable.
int Dimensions::GetSlotRows(int slotCount) const
{
    const int n = std::max(slotCount, 1);
    int rows = 1;
    while (rows < MaxSlotRows && rows < n && SlotRowScale((n + rows - 1) / rows) < MinRowShare * CardScale())
        ++rows;
    return rows;
}

int Dimensions::GetSlotsPerRow(int slotCount) const
{
    const int n = std::max(slotCount, 1);
    const int rows = GetSlotRows(n);
    return (n + rows - 1) / rows;
}

float Dimensions::GetSentenceScale(int slotCount) const
{
    return SlotRowScale(GetSlotsPerRow(slotCount));
}

Vec2 Dimensions::GetSlotSize() const
{
    return {SlotWidthInCards() * sentenceCardSize.x, 0.4f * sentenceCardSize.y};
}

Vec2 Dimensions::GetSlotSize(int slotCount) const
{
    return GetSlotSize() * GetSentenceScale(slotCount);
}

// Screen pixels from one row of slots to the next: a slot, the card standing on it and a gap.
float Dimensions::SlotRowPitch(int slotCount) const
{
    const float s = GetSentenceScale(slotCount);
    return 1.4f * s * sentenceCardSize.y + SlotGap();
}

float Dimensions::SlotRowsTop(int slotCount) const
{
    const float ch = sentenceCardSize.y;
    const float s = GetSentenceScale(slotCount);
    const float topRow = ch * 0.5f + (ch * -0.4f) * 0.5f +
                         static_cast<float>(GetSlotRows(slotCount) - 1) * SlotRowPitch(slotCount);
    return topRow + (0.2f + 0.16f) * s * ch + s * ch;
}

// The slots are centred on the exact screen centre, unlike the floor strip under them. Rows read from
// the top down, the last on the water; a shorter last row is centred too. Each row reads from the
// sentence's own side: right to left mirrors the places within a row, never the order of the rows.
Vec2 Dimensions::GetSlotLocation(int index, int maxSize, bool rightToLeft) const
{
    const int count = std::max(maxSize, 1);
    const int perRow = GetSlotsPerRow(count);
    const int rows = GetSlotRows(count);
    const int row = std::clamp(index / perRow, 0, rows - 1);
    const int inRow = row < rows - 1 ? perRow : count - perRow * (rows - 1);
    int column = index - row * perRow;
    if (rightToLeft)
        column = inRow - 1 - column;
    const float cw = GetSentenceScale(count) * sentenceCardSize.x;
    const float ch = sentenceCardSize.y;
    const float p = SlotWidthInCards() * cw + SlotGap();
    const float x =
        static_cast<float>(column) * p + (0.5f * ScreenW() - p * static_cast<float>(inRow - 1) * 0.5f);
    const float y =
        ch * 0.5f + (ch * -0.4f) * 0.5f + static_cast<float>(rows - 1 - row) * SlotRowPitch(count);
    return S2W({x, y});
}

} // namespace QEL
