#include "platform/graphics/SvgPicture.h"

#include "platform/graphics/Picture.h"
#include "platform/graphics/sdl/SurfacePicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>

#include <algorithm>
#include <cstdlib>
#include <string>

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

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A number as the decoder reads one: [+-]digits[.digits][e[+-]digits]; 0 where there is none. `at`
// moves past it.
double Number(std::string_view text, std::size_t& at)
{
    const std::size_t start = at;
    auto digits = [&] {
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    digits();
    if (at < text.size() && text[at] == '.')
    {
        ++at;
        digits();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && text[exponent] >= '0' && text[exponent] <= '9')
        {
            at = exponent;
            digits();
        }
    }
    const std::string number(text.substr(start, at - start));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    return end == number.c_str() ? 0.0 : value;
}

// A width or height: its number, of any unit but a percentage, which is of nothing here (0).
double Coordinate(std::string_view value)
{
    std::size_t at = 0;
    while (at < value.size() && IsSpace(value[at]))
        ++at;
    const double number = Number(value, at);
    return value.substr(at).starts_with("%") ? 0.0 : number;
}

// Whether the decoder finds a size above 0 for the picture, from the width, height and viewBox of its
// svg elements (each one met sets what it names, as the decoder does). The decoder keeps and never
// frees what it parsed of a picture of no size (a width of -5, no size at all and nothing drawn), so
// such a picture is refused before it is handed over.
bool HasStatedSize(std::string_view svg)
{
    double width = 0.0;
    double height = 0.0;
    double viewWidth = 0.0;
    double viewHeight = 0.0;
    for (std::size_t open = svg.find('<'); open != std::string_view::npos; open = svg.find('<', open + 1))
    {
        std::size_t at = open + 1;
        while (at < svg.size() && IsSpace(svg[at]))
            ++at;
        if (!svg.substr(at).starts_with("svg"))
            continue;
        at += 3;
        if (at < svg.size() && !IsSpace(svg[at]) && svg[at] != '>' && svg[at] != '/')
            continue;
        const std::size_t close = svg.find('>', at);
        const std::string_view tag =
            svg.substr(at, close == std::string_view::npos ? svg.size() : close - at);
        for (std::size_t i = 0; i < tag.size();)
        {
            while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/'))
                ++i;
            const std::size_t nameStart = i;
            while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=')
                ++i;
            const std::string_view name = tag.substr(nameStart, i - nameStart);
            while (i < tag.size() && IsSpace(tag[i]))
                ++i;
            if (i >= tag.size() || tag[i] != '=')
                continue;
            ++i;
            while (i < tag.size() && IsSpace(tag[i]))
                ++i;
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
                continue;
            const char quote = tag[i++];
            const std::size_t valueEnd = std::min(tag.find(quote, i), tag.size());
            const std::string_view value = tag.substr(i, valueEnd - i);
            i = valueEnd + 1;
            if (name == "width")
                width = Coordinate(value);
            else if (name == "height")
                height = Coordinate(value);
            else if (name == "viewBox")
            {
                double numbers[4] = {0.0, 0.0, 0.0, 0.0};
                std::size_t v = 0;
                for (double& number : numbers)
                {
                    while (v < value.size() && (IsSpace(value[v]) || value[v] == '%' || value[v] == ','))
                        ++v;
                    number = Number(value, v);
                }
                viewWidth = numbers[2];
                viewHeight = numbers[3];
            }
        }
    }
    // A size of 0 is taken from the viewBox; without either, the decoder measures what is drawn,
    // which may be nothing: such a picture states no size and is refused as well.
    const double w = width != 0.0 ? width : viewWidth;
    const double h = height != 0.0 ? height : viewHeight;
    constexpr double Largest = 1e7; // well within a float, so that the decoder's scale stays finite
    return w > 0.0 && h > 0.0 && w <= Largest && h <= Largest;
}

} // namespace

std::shared_ptr<Picture> SvgPicture::Draw(std::string_view svg, int side)
{
    // The decoder reads any text as SVG and makes an empty picture of what it does not know, so the
    // text must at least hold an svg element.
    if (side <= 0 || svg.empty() || svg.size() > static_cast<std::size_t>(INT_MAX) ||
        svg.find("<svg") == std::string_view::npos || !HasStatedSize(svg))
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
