#include "layout/Dimensions.h"

// The sentence area: the row of sentence cards of each side, the floor strip and the slots.

namespace QEL
{

using Platform::Vec2;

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

} // namespace QEL
