/*
 * Measures and draws through the painter with the same arguments, at.size.x being the wrap width,
 * so both calls describe one label.
 */
#include "platform/graphics/Text.h"

#include "platform/graphics/Painter.h"

namespace Platform
{

ScreenRect Text::Bounds(const Painter& painter, const Placement& at) const
{
    return painter.LabelBounds(at.toWorld, at.size.x, _text, _fontSize, _color);
}

void Text::Draw(Painter& painter, const Placement& at) const
{
    painter.Label(at.toWorld, at.size.x, _text, _fontSize, _color);
}

} // namespace Platform
