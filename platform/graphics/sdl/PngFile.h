#pragma once

#include <cstdint>
#include <string>

namespace Platform
{

// Writes PNG files quickly, for screenshots and reference pictures: one cheap filter, run-length
// deflate on several threads, and no alpha channel when every pixel is (or is said to be) opaque.
// A full screen takes a few milliseconds where SDL_image's writer takes well over a hundred.
class PngFile
{
public:
    struct Pixels
    {
        const std::uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0;       // bytes from one row to the next
        bool bgra = false;   // bytes b, g, r, a (SDL's ARGB8888 on little-endian) rather than r, g, b, a
        bool opaque = false; // write no alpha even where it is below 255 (a frame drawn over an opaque clear)
    };

    // False, with the reason in error (when given), when the file cannot be written; a partly
    // written file is removed.
    static bool Write(const std::string& path, const Pixels& pixels, std::string* error);
};

} // namespace Platform
