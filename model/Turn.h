#pragma once

namespace QEL
{

// The side whose turn it is. The sides alternate; Left starts the first picker and follows every
// back and refresh.
enum class Turn
{
    Left = 0,
    Right = 1
};

} // namespace QEL
