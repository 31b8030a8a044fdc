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
    // The contrast ratio of two opaque colours, 1 to 21 (relative luminance of sRGB, as the web's
    // accessibility guidelines define it); text wants at least 4.5.
    static float ContrastRatio(Platform::Rgba a, Platform::Rgba b);
    // `top` drawn with its alpha over the opaque `below`.
    static Platform::Rgba Over(Platform::Rgba top, Platform::Rgba below);

private:
    static const std::array<Platform::Rgba, Count> _colors;
};

} // namespace QEL
