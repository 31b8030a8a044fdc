#include "platform/graphics/sdl/SurfacePicture.h"

#include "platform/graphics/Picture.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Platform
{

// The rows are appended to reserved memory: zero-filling a buffer only to copy over it was a tenth
// of a picture's decoding.
std::shared_ptr<Picture> PictureFromSurface(SDL_Surface* surface, int maxSide)
{
    if (surface == nullptr)
        return nullptr;
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != surface)
        SDL_FreeSurface(surface);
    if (rgba == nullptr)
        return nullptr;
    // A linear reduction by more than two would skip source pixels (and shimmer), so the picture is
    // halved until the last step is two or less.
    while (maxSide > 0 && std::max(rgba->w, rgba->h) > maxSide)
    {
        const int longer = std::max(rgba->w, rgba->h);
        const int target = std::max(maxSide, (longer + 1) / 2);
        const double scale = static_cast<double>(target) / longer;
        const int w = std::max(1, static_cast<int>(rgba->w * scale + 0.5));
        const int h = std::max(1, static_cast<int>(rgba->h * scale + 0.5));
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (scaled == nullptr || SDL_SoftStretchLinear(rgba, nullptr, scaled, nullptr) != 0)
        {
            SDL_FreeSurface(scaled);
            break; // the picture as it is: larger than needed, never lost
        }
        SDL_FreeSurface(rgba);
        rgba = scaled;
    }
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(row * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y)
    {
        const auto* from =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        pixels.insert(pixels.end(), from, from + row);
    }
    auto picture = std::make_shared<Picture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return picture;
}

} // namespace Platform
