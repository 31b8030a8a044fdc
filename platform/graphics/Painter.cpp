/*
 * Turns requests in local units into SDL drawing. Rect, Label and MaskedRect get a texture from
 * the shared renderer state and pass it on to DrawQuad with half sizes, while Triangles submits
 * its geometry directly. The bounds methods use the same camera and text entries, so a label's box
 * has the size of its quad.
 */
#include "platform/graphics/Painter.h"

#include "platform/core/Camera.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/sdl/RendererState.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

// Clamped before the cast, so that values outside 0 to 1 cannot wrap around; 0.5 gives 127.5,
// which rounds to 128.
Uint8 ToByte(float v)
{
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToColor(Rgba c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

} // namespace

Vec2 Painter::WorldToScreen(Vec3 world) const
{
    Vec3 s = _state->camera->WorldToScreen(world);
    return {s.x, s.y};
}

float Painter::PixelsPerUnit() const
{
    return _state->camera->PixelsPerUnit();
}

ScreenRect Painter::RectBounds(const Affine3& toWorld, Vec2 size) const
{
    ScreenRect box;
    const float hw = size.x * 0.5f;
    const float hh = size.y * 0.5f;
    // All four corners are needed: under a rotation two opposite ones no longer span the box.
    for (Vec3 corner : {Vec3{-hw, hh, 0.0f}, Vec3{hw, hh, 0.0f}, Vec3{hw, -hh, 0.0f}, Vec3{-hw, -hh, 0.0f}})
        box.Include(WorldToScreen(toWorld.TransformPoint(corner)));
    return box;
}

ScreenRect Painter::LabelBounds(const Affine3& toWorld, float wrapWidth, const std::string& text,
                                float fontSize, Rgba color) const
{
    float scale = 1.0f;
    const TextCache::Entry* entry = _state->TextEntry(toWorld, wrapWidth, text, fontSize, color, scale);
    if (entry == nullptr)
        return {};
    // The entry is measured in texture pixels, and dividing by scale gives local units: a width of
    // 200 at scale 2 is 100.
    return RectBounds(toWorld,
                      {static_cast<float>(entry->width) / scale, static_cast<float>(entry->height) / scale});
}

void Painter::Rect(const Affine3& toWorld, Vec2 size, const std::shared_ptr<const Picture>& picture,
                   Rgba color)
{
    SDL_Color c = ToColor(color);
    if (c.a == 0 || size.x == 0.0f || size.y == 0.0f)
        return;
    SDL_Texture* texture = nullptr;
    if (picture != nullptr)
    {
        texture = _state->TextureOf(picture);
        // Stops here because a null texture means a plain fill to DrawQuad: a picture without a
        // texture would show as a coloured block.
        if (texture == nullptr)
            return;
    }
    _state->DrawQuad(texture, toWorld, size.x * 0.5f, size.y * 0.5f, c);
}

void Painter::Label(const Affine3& toWorld, float wrapWidth, const std::string& text, float fontSize,
                    Rgba color)
{
    float scale = 1.0f;
    const TextCache::Entry* entry = _state->TextEntry(toWorld, wrapWidth, text, fontSize, color, scale);
    if (entry == nullptr)
        return;
    // The colour is in the texture; only its alpha is applied here.
    SDL_Color c{255, 255, 255, ToByte(color.a)};
    _state->DrawQuad(entry->texture, toWorld, static_cast<float>(entry->width) * 0.5f / scale,
                     static_cast<float>(entry->height) * 0.5f / scale, c);
}

void Painter::Triangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices)
{
    if (vertices.empty() || indices.empty())
        return;
    // Screen points count y from the bottom and SDL from the top: with a height of 600, y = 100
    // becomes 500.
    const float h = static_cast<float>(_state->height);
    std::vector<SDL_Vertex> v;
    v.reserve(vertices.size());
    for (const Vertex& p : vertices)
        v.push_back({{p.position.x, h - p.position.y}, ToColor(p.color), {0, 0}});
    // This path bypasses DrawQuad, so it calls FlushClear itself before submitting any geometry.
    _state->FlushClear();
    SDL_RenderGeometry(_state->renderer, nullptr, v.data(), static_cast<int>(v.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Painter::MaskedRect(const Affine3& toWorld, Vec2 size, const std::shared_ptr<const Picture>& cover,
                         Rgba color, const std::shared_ptr<const StampMask>& mask)
{
    // Without a mask the cover is drawn whole, as an ordinary rectangle.
    if (mask == nullptr)
    {
        Rect(toWorld, size, cover, color);
        return;
    }
    SDL_Color c = ToColor(color);
    if (c.a == 0 || size.x == 0.0f || size.y == 0.0f)
        return;
    // The cover and the mask go into one texture; the colour is left out of it and applied when
    // the quad is drawn.
    SDL_Texture* texture = _state->MaskedTexture(toWorld, size.x, size.y, cover, mask);
    if (texture != nullptr)
        _state->DrawQuad(texture, toWorld, size.x * 0.5f, size.y * 0.5f, c);
}

} // namespace Platform
