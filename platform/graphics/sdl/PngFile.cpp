#include "platform/graphics/sdl/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <zlib.h>

namespace Platform
{

namespace
{

void OnPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr)
        *error = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool Opaque(const PngFile::Pixels& p)
{
    for (int y = 0; y < p.height; ++y)
    {
        const std::uint8_t* row = p.data + static_cast<std::ptrdiff_t>(y) * p.pitch;
        for (int x = 3; x < p.width * 4; x += 4)
            if (row[x] != 255)
                return false;
    }
    return true;
}

// Only plain C values live across the setjmp, so that libpng's longjmp skips no destructor.
bool WriteRows(std::FILE* file, const PngFile::Pixels& p, bool opaque, std::string* error)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Screens are mostly flat colour: the Sub filter turns a flat run into zeros, which run-length
    // deflate packs nearly as well as the default, in a small fraction of its time (the default
    // tries every filter on every row and searches harder for matches).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (p.bgra)
        png_set_bgr(png);
    if (opaque)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // the rows keep their alpha byte; the file does not
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, p.data + static_cast<std::ptrdiff_t>(y) * p.pitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool PngFile::Write(const std::string& path, const Pixels& pixels, std::string* error)
{
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 || pixels.pitch < pixels.width * 4)
    {
        if (error != nullptr)
            *error = "the picture is empty";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        if (error != nullptr)
            *error = std::string("cannot open the file: ") + std::strerror(errno);
        return false;
    }
    std::string reason;
    bool ok = WriteRows(file, pixels, Opaque(pixels), &reason);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
    {
        if (error != nullptr)
            *error = reason.empty() ? "cannot write the file" : reason;
        std::remove(path.c_str());
    }
    return ok;
}

} // namespace Platform
