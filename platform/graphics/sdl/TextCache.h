#pragma once

#include "platform/core/Rgba.h"
#include "platform/graphics/sdl/TextRasterizer.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Platform
{

// Rendered text for one renderer (private to the graphics module, like everything under sdl/): a texture per
// (text, pixel size, colour, wrap width), shaped and drawn by the rasterizer from the shipped font and the
// script fonts, and kept while it is drawn.
// Entries not drawn for a while are freed at EndFrame(), so changing captions do not pile up textures.
class TextCache
{
public:
    struct Entry
    {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels
        int height = 0; // pixels
        std::uint64_t lastUsed = 0;
    };

    TextCache(SDL_Renderer* renderer, std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text's texture, lines centred and wrapped at wrapWidth pixels (0: one line per '\n');
    // nullptr for empty text or when the font cannot be opened (logged once).
    const Entry* Get(const std::string& text, int pixelSize, Rgba colour, int wrapWidth);
    void EndFrame();

    std::size_t Size() const { return _entries.size(); }
    // Textures made since construction: a cache hit makes none.
    std::uint64_t Renders() const { return _renders; }

private:
    SDL_Renderer* _renderer = nullptr; // not owned
    std::unique_ptr<TextRasterizer> _rasterizer;
    std::unordered_map<std::string, Entry> _entries;
    std::uint64_t _frame = 0;
    std::uint64_t _renders = 0;
};

} // namespace Platform
