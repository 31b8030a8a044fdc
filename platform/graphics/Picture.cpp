#include "platform/graphics/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace Platform
{

std::shared_ptr<Picture> Picture::Load(const std::string& path)
{
    return FromSurface(IMG_Load(path.c_str()));
}

std::shared_ptr<Picture> Picture::Decode(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    return FromSurface(IMG_Load_RW(stream, 1));
}

std::shared_ptr<Picture> Picture::Filled(int width, int height, std::uint32_t rgba)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return nullptr;
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                             static_cast<Uint8>(rgba >> 8), static_cast<Uint8>(rgba)));
    return std::make_shared<Picture>(surface);
}

std::shared_ptr<Picture> Picture::FromSurface(SDL_Surface* surface)
{
    if (surface == nullptr)
        return nullptr;
    // One pixel layout for every picture keeps texture uploads and pixel reads simple.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (rgba == nullptr)
        return nullptr;
    return std::make_shared<Picture>(rgba);
}

Picture::Picture(SDL_Surface* rgbaSurface) : _surface(rgbaSurface) {}

Picture::~Picture()
{
    SDL_FreeSurface(_surface);
}

int Picture::Width() const
{
    return _surface->w;
}

int Picture::Height() const
{
    return _surface->h;
}

std::uint32_t Picture::PixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _surface->w || y >= _surface->h)
        return 0;
    const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
    const Uint8* p = row + x * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

} // namespace Platform
