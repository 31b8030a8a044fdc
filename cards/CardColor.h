#pragma once

#include "platform/core/Rgba.h"

#include <array>

namespace QEL
{

// The six-colour palette of slots, connectors and hint flashes; colour 5 marks a filled slot.
class CardColor
{
public:
    static constexpr int Count = 6;

    // Colour `index` for 0 to 5; any other index, negative ones too, gives colour 0.
    static Platform::Rgba GetColor(int index);

private:
    static const std::array<Platform::Rgba, Count> _colors;
};

} // namespace QEL
