#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

// A decoded picture in memory: 8-bit RGBA pixels (bytes r, g, b, a), rows top to bottom, no
// padding. Made from a file or from bytes (PNG, JPEG, whatever the platform's decoder reads) or
// from pixels; sprites and the renderer's textures are made from it, screenshots are read into it.
class Picture
{
public:
    // nullptr when the data is not a picture.
    static std::shared_ptr<Picture> Load(const std::string& path);
    // PNG, JPEG or BMP bytes, each read only by the decoder of the format its first bytes name;
    // nullptr for anything else, or when that decoder fails. `maxSide` > 0: scaled down, keeping its
    // aspect, to at most that many pixels on its longer side.
    static std::shared_ptr<Picture> Decode(const void* data, std::size_t size, int maxSide = 0);
    // A picture of one colour (0xRRGGBBAA), for code-made sprites and tests.
    static std::shared_ptr<Picture> Filled(int width, int height, std::uint32_t rgba);

    // rgba holds width * height * 4 bytes (a shorter one is padded with transparent black).
    Picture(int width, int height, std::vector<std::uint8_t> rgba);
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    // 0xRRGGBBAA of the pixel at (x, y), y counted from the top; 0 outside the picture.
    std::uint32_t PixelAt(int x, int y) const;
    void SetPixel(int x, int y, std::uint32_t rgba);
    const std::uint8_t* Pixels() const { return _pixels.data(); }
    std::uint8_t* Pixels() { return _pixels.data(); }
    int Pitch() const { return _width * 4; } // bytes per row

    // Writes a PNG file; false, with the reason in error (when given), if it cannot.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
};

} // namespace Platform
