#include "platform/graphics/SvgPicture.h"

#include "platform/graphics/Picture.h"
#include "platform/graphics/sdl/SurfacePicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>

namespace Platform
{

namespace
{

SDL_Surface* DrawSized(std::string_view svg, int width, int height)
{
    SDL_RWops* stream = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(stream, width, height);
    SDL_RWclose(stream);
    return surface;
}

} // namespace

std::shared_ptr<Picture> SvgPicture::Draw(std::string_view svg, int side)
{
    // The decoder reads any text as SVG and makes an empty picture of what it does not know, so the
    // text must at least hold an svg element.
    if (side <= 0 || svg.empty() || svg.size() > static_cast<std::size_t>(INT_MAX) ||
        svg.find("<svg") == std::string_view::npos)
        return nullptr;
    // A width alone keeps the aspect; a tall picture is drawn again by its height.
    SDL_Surface* surface = DrawSized(svg, side, 0);
    if (surface != nullptr && surface->h > side)
    {
        SDL_FreeSurface(surface);
        surface = DrawSized(svg, 0, side);
    }
    if (surface != nullptr && (surface->w <= 0 || surface->h <= 0 || surface->w > side || surface->h > side))
    {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return PictureFromSurface(surface);
}

} // namespace Platform
