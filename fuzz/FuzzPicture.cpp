// Our PNG reader on any bytes, taken as the chunks after a PNG signature with every chunk's CRC made
// right first, so that the fuzzer reaches the header, palette and image data checks rather than
// stopping at a checksum. The reader reads only inside the bytes and the buffers it allocates, and a
// picture it returns has the size its header gave. (SDL_image, which reads what it declines, is
// fuzzed through the picture store's check of downloads.)
#include "platform/graphics/PngDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

// What the pixels add up to, kept so that reading them is not optimised away.
volatile unsigned Sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> png(signature, signature + 8);
    if (size >= 8 && std::memcmp(data, signature, 8) == 0)
        png.clear();
    png.insert(png.end(), data, data + size);

    for (std::size_t at = 8; png.size() - at >= 12;)
    {
        const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                                   (std::size_t{png[at + 2]} << 8) | png[at + 3];
        if (length > png.size() - at - 12)
            break;
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4)));
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }

    const auto image = Platform::PngDecoder::Decode(png.data(), png.size());
    if (image)
    {
        if (image->width <= 0 || image->height <= 0 ||
            image->pitch != static_cast<std::size_t>(image->width) * 4)
        {
            std::fprintf(stderr, "a picture of %d x %d, pitch %zu\n", image->width, image->height,
                         image->pitch);
            std::abort();
        }
        // Every byte of the picture is there to be read.
        unsigned sum = 0;
        const std::size_t bytes = image->pitch * static_cast<std::size_t>(image->height);
        for (std::size_t i = 0; i < bytes; i += 61)
            sum += image->pixels[i];
        sum += image->pixels[bytes - 1];
        Sink = sum;
    }
    return 0;
}
