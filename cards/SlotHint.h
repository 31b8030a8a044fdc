#pragma once

#include "platform/core/Rgba.h"

namespace QEL
{

// The colour a hinted slot had before its hint began to flash it, remembered for every card that
// hints the slot, so that the one that stops mid-flash can give it back. A board owns one and hands
// it to each of its cards; a card on its own keeps its own.
struct SlotHint
{
    static constexpr Platform::Rgba NoColor{0, 0, 0, 1}; // nothing remembered
    Platform::Rgba color = NoColor;
};

} // namespace QEL
