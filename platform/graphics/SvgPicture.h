#pragma once

#include <memory>
#include <string_view>

namespace Platform
{

class Picture;

// Draws an SVG picture into pixels, for pictures that arrive as SVG where the game shows only
// decoded bitmaps (the content tool's import of boards).
class SvgPicture
{
public:
    // The picture drawn to fit within side x side pixels, its aspect kept; nullptr when the text is no
    // SVG the decoder draws, draws to nothing, or states no size above 0 (by the width and height of
    // its svg element, or its viewBox).
    static std::shared_ptr<Picture> Draw(std::string_view svg, int side);
};

} // namespace Platform
