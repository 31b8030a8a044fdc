#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace Platform
{

// Decodes the PNGs pictures almost always are (8 bits a channel, not interlaced, grey, RGB, palette
// with or without transparency, grey or RGB with alpha) straight to RGBA rows, the zlib stream
// inflated in one call. Anything else, malformed or not, it declines: the picture's caller then hands
// the bytes to the platform's general decoder, so that it decides what decodes and what does not.
class PngDecoder
{
public:
    struct Image
    {
        int width = 0;
        int height = 0;
        std::size_t pitch = 0;                  // bytes a row: width * 4
        std::unique_ptr<std::uint8_t[]> pixels; // r, g, b, a, rows top to bottom
    };

    // The image, or nothing when the bytes are no PNG this decoder reads whole and unchanged.
    static std::optional<Image> Decode(const std::uint8_t* data, std::size_t size);

    // Pictures larger than this on a side are left to the general decoder.
    static constexpr std::uint32_t MaxSide = 16384;
};

} // namespace Platform
