#pragma once

#include "model/Turn.h"
#include "platform/core/Rgba.h"

#include <string>

namespace QEL
{

// One slot of the slot rail.
class IQELSlot
{
public:
    virtual ~IQELSlot() = default;

    // Places and sizes slot `index` of a row of `total`.
    virtual void Init(int index, int total) = 0;
    // Shows the slot as filled (palette colour 5).
    virtual void Activate() = 0;
    virtual Platform::Rgba GetColor() const = 0;
    // Colours the slot with the palette colour of row position `i` for side `turn`.
    virtual void SetColor(int i, Turn turn) = 0;
    virtual void SetText(const std::string& text) = 0;
};

} // namespace QEL
