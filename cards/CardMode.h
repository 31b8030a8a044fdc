#pragma once

namespace QEL
{

// How a card shows its picture: whole, or through its left or right half mask (faded or cut).
enum class CardMode
{
    ShowAll = 0,
    LeftFade = 1,
    RightFade = 2,
    RightCut = 3,
    LeftCut = 4
};

} // namespace QEL
