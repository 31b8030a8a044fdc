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

Vec2 Dimensions::SentenceCardStartLeft(int index, bool outside, float scale) const
{
    const float cw = scale * sentenceCardSize.x;
    const float n = static_cast<float>(index + 1);
    const float m = static_cast<float>(2 * index + 1);
    const float s = outside ? ScreenW() : 0.0f;
    return {s + (padding * n + turnbarSize.x + 0.5f * cw * m),
            ScreenH() - padding - 0.5f * sentenceCardSize.y};
}

Vec2 Dimensions::SentenceCardStartRight(int index, bool outside, float scale) const
{
    const float cw = scale * sentenceCardSize.x;
    const float n = static_cast<float>(index + 1);
    const float m = static_cast<float>(2 * index + 1);
    const float s = outside ? ScreenW() : 0.0f;
    return {ScreenW() - padding * n - turnbarSize.x - 0.5f * cw * m - s,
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

// The gap between two slots: a padding, but no more than 2 % of the width, so that a tall screen's padding
// (a share of its height) does not eat the row's width. On a landscape screen it is the padding.
float Dimensions::SlotGap() const
{
    return std::min(padding, 0.02f * ScreenW());
}

// The player's cardScale where the row fits at it; otherwise just small enough to fit.
float Dimensions::GetSentenceScale(int slotCount) const
{
    const float n = static_cast<float>(std::max(slotCount, 1));
    const float cw = sentenceCardSize.x;
    const float gap = SlotGap();
    const float wanted = CardScale();
    if (n * 2.0f * cw * wanted + (n - 1.0f) * gap <= ScreenW())
        return wanted;
    // The gaps stay as they are, with one at each edge; only the slots and cards give way.
    return std::max(ScreenW() - (n + 1.0f) * gap, 0.0f) / (2.0f * n * cw);
}

Vec2 Dimensions::GetSlotSize() const
{
    return {2.0f * sentenceCardSize.x, 0.4f * sentenceCardSize.y};
}

Vec2 Dimensions::GetSlotSize(int slotCount) const
{
    return GetSlotSize() * GetSentenceScale(slotCount);
}

// The slots are centred on the exact screen centre, unlike the floor strip under them.
Vec2 Dimensions::GetSlotLocation(int index, int maxSize) const
{
    const float cw = GetSentenceScale(maxSize) * sentenceCardSize.x;
    const float ch = sentenceCardSize.y;
    const float p = 2.0f * cw + SlotGap();
    const float x =
        static_cast<float>(index) * p + (0.5f * ScreenW() - p * static_cast<float>(maxSize - 1) * 0.5f);
    const float y = ch * 0.5f + (ch * -0.4f) * 0.5f;
    return S2W({x, y});
}

} // namespace QEL
