/*
 * Keeps textures of rendered text so that a repeated request costs a map lookup instead of a new
 * rendering. Get stamps an entry with the current frame number, and EndFrame, which advances that
 * number, destroys entries whose stamp has grown too old.
 */
#include "platform/graphics/sdl/TextCache.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

constexpr std::uint64_t kKeepFrames = 120;
constexpr int kMaxPixelSize = 512;

Uint8 ToByte(float v)
{
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : _renderer(renderer), _rasterizer(std::make_unique<TextRasterizer>(std::move(fontPath)))
{
}

TextCache::~TextCache()
{
    for (auto& [key, entry] : _entries)
        SDL_DestroyTexture(entry.texture);
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, Rgba colour, int wrapWidth)
{
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    // Clamped before the key is built, so requests for 600 and 512 share one entry.
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    SDL_Color c{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), 255};

    std::string key = text;
    key += '\0';
    key += std::to_string(pixelSize) + ',' + std::to_string(wrapWidth) + ',' + std::to_string(c.r) + ',' +
           std::to_string(c.g) + ',' + std::to_string(c.b);
    if (auto it = _entries.find(key); it != _entries.end())
    {
        it->second.lastUsed = _frame;
        return &it->second;
    }

    SDL_Surface* surface = _rasterizer->Render(text, pixelSize, c, wrapWidth);
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    Entry entry{texture, surface->w, surface->h, _frame};
    SDL_FreeSurface(surface);
    if (texture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++_renders;
    // Growth of an unordered_map does not move its elements, so the pointer holds until EndFrame
    // erases the entry or the cache is destroyed.
    return &_entries.emplace(std::move(key), entry).first->second;
}

void TextCache::EndFrame()
{
    for (auto it = _entries.begin(); it != _entries.end();)
    {
        // An entry last used in frame 10 survives the call that ends frame 130 and goes in the one
        // that ends 131.
        if (_frame - it->second.lastUsed > kKeepFrames)
        {
            SDL_DestroyTexture(it->second.texture);
            it = _entries.erase(it);
        }
        else
            ++it;
    }
    ++_frame;
}

} // namespace Platform
