#include "platform/graphics/sdl/TextCache.h"

#include "platform/base/Log.h"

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
    : _renderer(renderer), _fontPath(std::move(fontPath))
{
    if (TTF_WasInit() == 0)
        TTF_Init();
}

TextCache::~TextCache()
{
    for (auto& [key, entry] : _entries)
        SDL_DestroyTexture(entry.texture);
    for (auto& [size, font] : _fonts)
        TTF_CloseFont(font);
}

TTF_Font* TextCache::FontOfSize(int pixelSize)
{
    if (auto it = _fonts.find(pixelSize); it != _fonts.end())
        return it->second;
    if (_fontFailed)
        return nullptr;
    TTF_Font* font = TTF_OpenFont(_fontPath.c_str(), pixelSize);
    if (font == nullptr)
    {
        Log::Debug("text: cannot open font " + _fontPath + ": " + TTF_GetError());
        _fontFailed = true;
        return nullptr;
    }
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    _fonts.emplace(pixelSize, font);
    return font;
}

const TextCache::Entry* TextCache::Get(const std::string& text, int pixelSize, Rgba colour, int wrapWidth)
{
    if (text.empty() || pixelSize <= 0)
        return nullptr;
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

    TTF_Font* font = FontOfSize(pixelSize);
    if (font == nullptr)
        return nullptr;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, static_cast<Uint32>(wrapWidth));
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, surface);
    Entry entry{texture, surface->w, surface->h, _frame};
    SDL_FreeSurface(surface);
    if (texture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++_renders;
    return &_entries.emplace(std::move(key), entry).first->second;
}

void TextCache::EndFrame()
{
    for (auto it = _entries.begin(); it != _entries.end();)
    {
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
