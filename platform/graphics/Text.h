#pragma once

#include "platform/core/Rgba.h"
#include "platform/graphics/Drawable.h"

#include <string>

namespace Platform
{

// A text label in any script, centred in the object's rectangle and wrapped at its width: shaped
// per script and direction, each paragraph in the direction of its first strong character, from the
// shipped Latin font and the font table's fonts for other scripts and emoji. The font size is in the
// object's local units (pixels under a canvas).
class Text : public Drawable
{
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    Rgba GetColor() const { return _color; }
    void SetColor(Rgba color) { _color = color; }

    // Bounds() renders the text (cached) to know its size.
    ScreenRect Bounds(const Painter& painter, const Placement& at) const override;
    void Draw(Painter& painter, const Placement& at) const override;

private:
    std::string _text;
    float _fontSize = 14.0f;
    Rgba _color{0.196f, 0.196f, 0.196f, 1.0f};
};

} // namespace Platform
