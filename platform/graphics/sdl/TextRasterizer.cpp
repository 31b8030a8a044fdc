/*
 * Turns a string into one ARGB8888 surface. Render has TextLayout split the text into lines of
 * runs, with Measure as the callback that gives it widths, then draws each run on its own surface
 * and blends those onto a shared one. Measuring and drawing both go through Prepared, which picks
 * the font, its scale and its shaping settings, so lines are wrapped by the font they are drawn
 * with. Prepared gets its fonts from Open, which remembers opened fonts and failures for the life
 * of the rasterizer.
 */
#include "platform/graphics/sdl/TextRasterizer.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform
{

namespace
{

// Source over destination for two ARGB8888 surfaces, neither premultiplied: runs of a line may touch,
// and a plain copy would cut the edge of one glyph with the transparent margin of the next.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int atX, int atY)
{
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int y = 0; y < src->h; ++y)
    {
        // Rows and columns that fall outside the destination are skipped, so a negative or
        // overhanging position clips.
        int dy = atY + y;
        if (dy < 0 || dy >= dst->h)
            continue;
        const auto* s =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        auto* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int x = 0; x < src->w; ++x)
        {
            int dx = atX + x;
            if (dx < 0 || dx >= dst->w)
                continue;
            Uint32 sp = s[x];
            Uint32 sa = sp >> 24;
            if (sa == 0)
                continue;
            Uint32 dp = d[dx];
            Uint32 da = dp >> 24;
            // An opaque source hides what is below and an empty destination has no colour to mix
            // in, so the pixel is copied. Past this point sa is above zero, so oa can be divided
            // by.
            if (sa == 255 || da == 0)
            {
                d[dx] = sp;
                continue;
            }
            // Weights in 1/255ths: the source's alpha and what shows of the destination through it.
            Uint32 dw = da * (255 - sa) / 255;
            // With sa 128 over da 255, dw is 127 and oa 255; a channel of 200 over 100 becomes
            // (200 * 128 + 100 * 127) / 255 = 150.
            Uint32 oa = sa + dw;
            auto channel = [&](int shift) {
                Uint32 sc = (sp >> shift) & 0xFF;
                Uint32 dc = (dp >> shift) & 0xFF;
                return ((sc * sa + dc * dw) / oa) << shift;
            };
            d[dx] = (oa << 24) | channel(16) | channel(8) | channel(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

// The rows [first, end) of the surface that hold any ink; first == end when none does.
std::pair<int, int> InkRows(SDL_Surface* surface)
{
    auto inked = [&](int y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        return std::any_of(row, row + surface->w, [](Uint32 p) { return (p >> 24) != 0; });
    };
    int first = 0;
    while (first < surface->h && !inked(first))
        ++first;
    int end = surface->h;
    // Ink in rows 3 to 6 gives {3, 7}. Stopping at first makes a surface without ink return {h,
    // h}.
    while (end > first && !inked(end - 1))
        --end;
    return {first, end};
}

// HarfBuzz has no script for emoji: their runs are shaped as common characters.
const char* ShaperScript(const std::string& script)
{
    // The returned pointer may belong to script, so it is good only while that string lives
    // unchanged.
    return script == "Zsye" || script.size() != 4 ? "Zyyy" : script.c_str();
}

} // namespace

TextRasterizer::TextRasterizer(std::string primaryPath)
    : _fonts(std::move(primaryPath), FontTable::SystemFolders())
{
}

TextRasterizer::~TextRasterizer()
{
    // The same lock as in Open: FreeType needs the opening and closing of faces on one library
    // serialized between threads.
    const std::lock_guard lock(FontTable::LibraryMutex());
    for (auto& [key, font] : _open)
        TTF_CloseFont(font);
}

TTF_Font* TextRasterizer::Open(int face, int pixelSize)
{
    auto key = std::make_pair(face, pixelSize);
    if (auto it = _open.find(key); it != _open.end())
        return it->second;
    // A failed face and size is not tried again, so its warning is logged once and not for every
    // run that asks for it.
    if (_failed.contains(key))
        return nullptr;
    const FontTable::Face& f = _fonts.Faces()[static_cast<size_t>(face)];
    TTF_Font* font = nullptr;
    {
        const std::lock_guard lock(FontTable::LibraryMutex());
        font = TTF_OpenFontIndex(f.path.c_str(), pixelSize, f.index);
    }
    if (font == nullptr)
    {
        Log::Warning("text: cannot open font " + f.path + ": " + TTF_GetError());
        _failed.emplace(key, true);
        return nullptr;
    }
    _open.emplace(key, font);
    return font;
}

TTF_Font* TextRasterizer::Prepared(const TextRun& run, int pixelSize, Metrics& metrics)
{
    // A face number outside the table falls back to face 0, the primary font.
    int face = run.face >= 0 && static_cast<size_t>(run.face) < _fonts.Faces().size() ? run.face : 0;
    TTF_Font* primary = Open(0, pixelSize);
    TTF_Font* font = nullptr;
    metrics.scale = 1.0;
    if (_fonts.Faces()[static_cast<size_t>(face)].colour)
    {
        // A bitmap font has fixed sizes, chosen by index: its one strike, scaled to the line's height.
        font = Open(face, 0);
        if (font != nullptr)
        {
            // A line height of 30 and a strike 120 high give a scale of 0.25, so a strike ascent
            // of 95 becomes 24. The max keeps a zero height out of the division.
            double lineHeight = primary != nullptr ? TTF_FontHeight(primary) : pixelSize * 1.2;
            metrics.scale = lineHeight / std::max(TTF_FontHeight(font), 1);
        }
    }
    else
        font = Open(face, pixelSize);
    if (font == nullptr)
    {
        font = primary;
        metrics.scale = 1.0;
    }
    if (font == nullptr)
        return nullptr;
    metrics.ascent = static_cast<int>(std::lround(TTF_FontAscent(font) * metrics.scale));
    metrics.descent = static_cast<int>(std::lround(-TTF_FontDescent(font) * metrics.scale));
    // Script and direction stay set on the cached font, which other runs share. They are set anew
    // on each call, and a run has to be measured or drawn before the next one is prepared.
    TTF_SetFontScriptName(font, ShaperScript(run.script));
    TTF_SetFontDirection(font, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    return font;
}

int TextRasterizer::Measure(const TextRun& run, int pixelSize)
{
    Metrics metrics;
    TTF_Font* font = Prepared(run, pixelSize, metrics);
    int w = 0;
    int h = 0;
    if (font == nullptr || TTF_SizeUTF8(font, run.text.c_str(), &w, &h) != 0)
        return 0;
    return static_cast<int>(std::lround(w * metrics.scale));
}

SDL_Surface* TextRasterizer::RenderRun(const TextRun& run, int pixelSize, SDL_Color colour)
{
    Metrics metrics;
    TTF_Font* font = Prepared(run, pixelSize, metrics);
    if (font == nullptr || run.text.empty())
        return nullptr;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, run.text.c_str(), colour);
    if (drawn == nullptr)
        return nullptr;
    // InkRows and BlendOver read pixels as Uint32 with alpha in the top byte, so every run leaves
    // here in that layout.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    if (argb == nullptr || metrics.scale == 1.0)
        return argb;
    int w = std::max(1, static_cast<int>(std::lround(argb->w * metrics.scale)));
    int h = std::max(1, static_cast<int>(std::lround(argb->h * metrics.scale)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (scaled != nullptr && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) != 0)
    {
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_FreeSurface(argb);
    return scaled;
}

SDL_Surface* TextRasterizer::Render(const std::string& text, int pixelSize, SDL_Color colour, int wrapWidth)
{
    TTF_Font* primary = Open(0, pixelSize);
    if (primary == nullptr || text.empty())
        return nullptr;
    std::vector<TextLine> lines =
        TextLayout::Lay(text, wrapWidth, _fonts, [&](const TextRun& run) { return Measure(run, pixelSize); });

    struct Placed
    {
        SDL_Surface* surface;
        int ascent;
    };
    struct Line
    {
        std::vector<Placed> runs;
        int width = 0;
        int ascent = 0;
        int height = 0;
    };
    std::vector<Line> drawn;
    int width = 1;
    int height = 0;
    for (const TextLine& line : lines)
    {
        Line out;
        // Each line starts from the primary font's metrics, so a line without runs, such as a
        // blank one, still takes up height.
        out.ascent = TTF_FontAscent(primary);
        int descent = -TTF_FontDescent(primary);
        for (const TextRun& run : line.runs)
        {
            Metrics metrics;
            if (Prepared(run, pixelSize, metrics) == nullptr)
                continue;
            SDL_Surface* surface = RenderRun(run, pixelSize, colour);
            if (surface == nullptr)
                continue;
            out.runs.push_back({surface, metrics.ascent});
            out.width += surface->w;
            // The line is as tall as its ink needs: the Arabic and Thai fonts' own ascent and descent,
            // made for stacked marks, would nearly double a line that has none.
            const auto [top, bottom] = InkRows(surface);
            if (top < bottom)
            {
                // A run with ascent 40 whose ink spans rows 15 to 47 needs 40 - 15 = 25 above the
                // baseline and 48 - 40 = 8 below it.
                out.ascent = std::max(out.ascent, metrics.ascent - top);
                descent = std::max(descent, bottom - metrics.ascent);
            }
        }
        out.height = std::max(out.ascent + descent, TTF_FontLineSkip(primary));
        width = std::max(width, out.width);
        height += out.height;
        drawn.push_back(std::move(out));
    }

    // SDL hands out the surface zeroed, that is fully transparent, so the first run to reach a
    // pixel is copied as it is.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    int y = 0;
    for (Line& line : drawn)
    {
        int x = (width - line.width) / 2;
        for (Placed& run : line.runs)
        {
            // The loop runs even without a surface, because it also frees the runs. The run's top
            // may lie above its line: with a line ascent of 25 and a run ascent of 40 it starts 15
            // rows higher, but those rows hold no ink and change nothing.
            if (surface != nullptr)
                BlendOver(run.surface, surface, x, y + line.ascent - run.ascent);
            x += run.surface->w;
            SDL_FreeSurface(run.surface);
        }
        y += line.height;
    }
    return surface;
}

} // namespace Platform
