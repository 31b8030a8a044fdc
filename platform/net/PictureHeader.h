#pragma once

#include <optional>
#include <string_view>

namespace Platform
{

// Reads a picture's size from the first bytes of its file, without decoding it, so that a picture too
// large to decode safely can be refused first. Knows PNG, JPEG, GIF and BMP.
class PictureHeader
{
public:
    struct Size
    {
        int width = 0;
        int height = 0;
    };

    // Nothing when the bytes do not start a picture of a known format.
    static std::optional<Size> Read(std::string_view bytes);
};

} // namespace Platform
