#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace Platform
{

// A decoded picture in memory: 8-bit RGBA pixels, rows top to bottom. Made from a file or from
// bytes (PNG, JPEG, whatever SDL_image reads); sprites and the renderer's textures are made from it.
class Picture
{
public:
    // nullptr when the data is not a picture.
    static std::shared_ptr<Picture> Load(const std::string& path);
    static std::shared_ptr<Picture> Decode(const void* data, std::size_t size);
    // A picture of one colour, for code-made sprites and tests.
    static std::shared_ptr<Picture> Filled(int width, int height, std::uint32_t rgba);

    explicit Picture(SDL_Surface* rgbaSurface); // takes ownership
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Width() const;
    int Height() const;
    // 0xRRGGBBAA of the pixel at (x, y), y counted from the top.
    std::uint32_t PixelAt(int x, int y) const;
    SDL_Surface* Surface() const { return _surface; }

private:
    static std::shared_ptr<Picture> FromSurface(SDL_Surface* surface);

    SDL_Surface* _surface = nullptr;
};

} // namespace Platform
