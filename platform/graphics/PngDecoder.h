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
    // A decoding buffer. One of a picture's size is mapped from the system and given back whole when
    // freed: the C library would keep a freed block of megabytes in its heap, and a run of large
    // pictures decoded one after another would hold the process's memory high for nothing.
    struct Release
    {
        Release() noexcept : mapping(nullptr), mapped(0) {}
        Release(void* at, std::size_t bytes) noexcept : mapping(at), mapped(bytes) {}
        void operator()(std::uint8_t* p) const;
        void* mapping;      // what to unmap; nullptr for a block from new[]
        std::size_t mapped; // its bytes
    };
    using Buffer = std::unique_ptr<std::uint8_t[], Release>;
    static Buffer Allocate(std::size_t bytes); // empty when there is no memory

    struct Image
    {
        int width = 0;
        int height = 0;
        std::size_t pitch = 0; // bytes a row: width * 4
        Buffer pixels;         // r, g, b, a, rows top to bottom
    };

    // The image, or nothing when the bytes are no PNG this decoder reads whole and unchanged.
    static std::optional<Image> Decode(const std::uint8_t* data, std::size_t size);

    // Pictures larger than this on a side are left to the general decoder.
    static constexpr std::uint32_t MaxSide = 16384;
};

} // namespace Platform
