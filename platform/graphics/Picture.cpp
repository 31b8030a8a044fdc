/*
 * Makes RGBA pictures from a file, from encoded bytes or from one colour, and gives checked access
 * to single pixels. Load leaves the choice of format to SDL_image, while Decode picks one decoder
 * from the leading bytes and passes its surface to PictureFromSurface. Pixels are stored as r, g,
 * b, a bytes but exchanged as 0xRRGGBBAA numbers, so the shifts in Filled, PixelAt and SetPixel
 * must agree.
 */
#include "platform/graphics/Picture.h"

#ifdef QEL_PNG_DECODER
#include "platform/graphics/PngDecoder.h"
#endif
#include "platform/graphics/sdl/PaddedStream.h"
#include "platform/graphics/sdl/PngFile.h"
#include "platform/graphics/sdl/SurfacePicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace Platform
{

std::shared_ptr<Picture> Picture::Load(const std::string& path)
{
    return PictureFromSurface(IMG_Load(path.c_str()));
}

std::shared_ptr<Picture> Picture::Decode(const void* data, std::size_t size, int maxSide)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    // Not the decoder's own detection: it tries format after format, so bytes that start as a JPEG
    // but fail its test go on to an SVG or TGA decoder, which reads whatever it is given (and one
    // leaks while it does).
    const std::string_view bytes(static_cast<const char*>(data), size);
    SDL_Surface* (*decoder)(SDL_RWops*) = nullptr;
    // Input shorter than a signature simply does not match. None of these literals holds a zero
    // byte, so each is compared in full.
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        decoder = &IMG_LoadPNG_RW;
    else if (bytes.starts_with("\xFF\xD8\xFF"))
        decoder = &IMG_LoadJPG_RW;
    else if (bytes.starts_with("BM"))
        decoder = &IMG_LoadBMP_RW;
    if (decoder == nullptr)
        return nullptr;
#ifdef QEL_PNG_DECODER
    // The common PNGs decoded here, several times faster; the rest, damaged or not, as before. The
    // surface only lends the rows to the scaler and the copy into the picture.
    if (decoder == &IMG_LoadPNG_RW)
    {
        if (std::optional<PngDecoder::Image> image =
                PngDecoder::Decode(static_cast<const std::uint8_t*>(data), size))
        {
            // The surface borrows image->pixels without copying, so image must stay alive until
            // PictureFromSurface has returned. If no surface can be made, control falls through to
            // the general decoder.
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.get(), image->width, image->height, 32,
                                                   static_cast<int>(image->pitch), SDL_PIXELFORMAT_RGBA32);
            if (surface != nullptr)
                return PictureFromSurface(surface, maxSide);
        }
    }
#endif
    SDL_RWops* stream = OpenPaddedStream(data, size);
    if (stream == nullptr)
        return nullptr;
    std::shared_ptr<Picture> picture = PictureFromSurface(decoder(stream), maxSide);
    // The decoder reads from the stream but does not close it, so it is closed here, after
    // decoding, whether or not that succeeded.
    SDL_RWclose(stream);
    return picture;
}

std::shared_ptr<Picture> Picture::Filled(int width, int height, std::uint32_t rgba)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // The empty vector lets the constructor allocate the whole zeroed buffer, which the loop then
    // overwrites.
    auto picture = std::make_shared<Picture>(width, height, std::vector<std::uint8_t>{});
    // Split by shifts, the byte order in memory does not depend on the machine: 0xFF800040 becomes
    // FF, 80, 00, 40.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(rgba >> 24),
                                   static_cast<std::uint8_t>(rgba >> 16),
                                   static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    std::uint8_t* p = picture->Pixels();
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height); i < n;
         ++i)
        std::memcpy(p + i * 4, bytes, 4);
    return picture;
}

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _pixels(std::move(rgba))
{
    // Makes the buffer match the clamped size: a 2 x 2 picture needs 16 bytes, so 12 gain four
    // zeros and 20 lose the last four. A negative side counts as 0 and leaves no pixels.
    _pixels.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0);
}

std::uint32_t Picture::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return 0;
    // Widened before multiplying so that large pictures do not overflow int. At width 10, pixel
    // (3, 2) is number 23 and starts at byte 92.
    const std::uint8_t* p =
        _pixels.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void Picture::SetPixel(int x, int y, std::uint32_t rgba)
{
    // A write outside the picture is silently ignored.
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    std::uint8_t* p =
        _pixels.data() +
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

bool Picture::SavePng(const std::string& path, std::string* error) const
{
    return PngFile::Write(path, {_pixels.data(), _width, _height, Pitch(), false, false}, error);
}

} // namespace Platform
