#pragma once

namespace QEL
{

// Which screen edge a wall stands on.
enum class BoundaryType
{
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3
};

} // namespace QEL
