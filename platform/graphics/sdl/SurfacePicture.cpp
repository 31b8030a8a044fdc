/*
 * Copies an SDL surface into a Picture as tightly packed RGBA bytes, converting it first when its
 * format differs.
 */
#include "platform/graphics/sdl/SurfacePicture.h"

#include "platform/graphics/Picture.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace Platform
{

std::shared_ptr<Picture> PictureFromSurface(SDL_Surface* surface)
{
    if (surface == nullptr)
        return nullptr;
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // A failed conversion leaves rgba null, which also differs from surface, so the original is
    // freed before the null return below.
    if (rgba != surface)
        SDL_FreeSurface(surface);
    if (rgba == nullptr)
        return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) *
                                     4);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    // Copied row by row because pitch may be larger than w * 4: a row 3 pixels wide takes 12 bytes
    // here, whatever padding the surface has.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    row);
    auto picture = std::make_shared<Picture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return picture;
}

} // namespace Platform
