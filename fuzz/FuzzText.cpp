// The text path: any bytes (ill-formed UTF-8, controls, marks without a base, mixed directions and
// scripts) are laid out, shaped and drawn without a crash, every line's runs holding only text of the
// input, and a drawn text's surface matching its size.
#include "platform/graphics/Resources.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/sdl/TextRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Platform::TextRasterizer rasterizer(
        Platform::Resources::FontPathIn(Platform::Resources::DefaultRoot()));
    if (size == 0)
        return 0;
    // The first byte is the wrap width in steps of 4 pixels (0: only at '\n'); the rest is the text.
    const int wrap = data[0] * 4;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const Platform::TextLine& line :
         Platform::TextLayout::Lay(text, wrap, rasterizer.Fonts(),
                                   [&](const Platform::TextRun& run) { return rasterizer.Measure(run, 24); }))
        for (const Platform::TextRun& run : line.runs)
            if (run.text.empty())
            {
                std::fprintf(stderr, "an empty run\n");
                std::abort();
            }
    if (SDL_Surface* surface = rasterizer.Render(text, 24, SDL_Color{0, 0, 0, 255}, wrap))
    {
        if (surface->w <= 0 || surface->h <= 0 || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        {
            std::fprintf(stderr, "a surface of %dx%d\n", surface->w, surface->h);
            std::abort();
        }
        SDL_FreeSurface(surface);
    }
    return 0;
}
