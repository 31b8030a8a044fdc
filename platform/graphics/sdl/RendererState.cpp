#include "platform/graphics/sdl/RendererState.h"

#include "platform/core/Camera.h"
#include "platform/core/Vec3.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/StampMask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Platform
{

namespace
{

// The power of two nearest to s (from 1/8 to 8): text and masked covers are rendered at about the
// size they show at, without a new texture for every step of a scale animation.
float PowerOfTwoNear(float s)
{
    if (!(s > 0.0f))
        return 1.0f;
    return std::exp2(std::clamp(std::round(std::log2(s)), -3.0f, 3.0f));
}

// Screen pixels per local unit along the object's local y axis.
float PixelsPerLocalUnit(const Camera& camera, const Affine3& toWorld)
{
    Vec3 up = toWorld.TransformVector({0.0f, 1.0f, 0.0f});
    return std::hypot(up.x, up.y) * camera.PixelsPerUnit();
}

constexpr int kMaxMaskTexels = 4096;

} // namespace

RendererState::~RendererState()
{
    texts.reset();
    for (auto& [key, cached] : textures)
        SDL_DestroyTexture(cached.texture);
    for (auto& [key, masked] : masks)
        SDL_DestroyTexture(masked.texture);
    if (frame != nullptr)
        SDL_DestroyTexture(frame);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    if (target != nullptr)
        SDL_FreeSurface(target);
}

bool RendererState::DrawQuad(SDL_Texture* texture, const Affine3& toWorld, float halfW, float halfH,
                             SDL_Color color)
{
    const std::array<Vec3, 4> corners{Vec3{-halfW, halfH, 0.0f}, Vec3{halfW, halfH, 0.0f},
                                      Vec3{halfW, -halfH, 0.0f}, Vec3{-halfW, -halfH, 0.0f}};
    const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, SDL_FPoint{1, 0}, SDL_FPoint{1, 1},
                                       SDL_FPoint{0, 1}};
    std::array<SDL_Vertex, 4> v{};
    float minX = 1e30f;
    float maxX = -1e30f;
    float minY = 1e30f;
    float maxY = -1e30f;
    for (std::size_t i = 0; i < 4; ++i)
    {
        Vec3 s = camera->WorldToScreen(toWorld.TransformPoint(corners[i]));
        v[i].position = {s.x, static_cast<float>(height) - s.y};
        v[i].color = color;
        v[i].tex_coord = uv[i];
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    // Rectangles wholly off the screen are skipped: cards that slide away cost nothing.
    if (maxX < 0.0f || maxY < 0.0f || minX > static_cast<float>(width) || minY > static_cast<float>(height))
        return false;
    // An opaque fill gives the same pixels with blending off, which the software renderer does
    // faster (backgrounds and panels are big).
    const bool opaqueFill = texture == nullptr && color.a == 255;
    if (clearPending)
    {
        if (opaqueFill && minX <= 0.0f && minY <= 0.0f && maxX >= static_cast<float>(width) &&
            maxY >= static_cast<float>(height) && IsUpright(v))
        {
            Clear(color);
            return true;
        }
        Clear(clearColor);
    }
    if (opaqueFill)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    int status = 0;
    if (!quadsAsTriangles && IsUpright(v))
        status = DrawUpright(texture, v, color, false);
    else if (texture != nullptr && IsMirroredUpright(v))
    {
        // SDL's triangles read outside a picture drawn mirrored once it is large (a figure on a
        // 6000-pixel screen): a mirrored upright picture is a flipped copy, on every path.
        std::array<SDL_Vertex, 4> unmirrored = v;
        std::swap(unmirrored[0].position, unmirrored[1].position);
        std::swap(unmirrored[2].position, unmirrored[3].position);
        status = DrawUpright(texture, unmirrored, color, true);
    }
    else
    {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        status = SDL_RenderGeometry(renderer, texture, v.data(), 4, indices, 6);
    }
    if (opaqueFill)
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (status != 0)
        return false;
    Drawn();
    return true;
}

bool RendererState::IsUpright(const std::array<SDL_Vertex, 4>& v)
{
    // Exact comparisons: an object turned by any angle has no two corners on one row. A mirrored
    // rectangle stays with the triangles, whose flipped texels a flipped copy does not match.
    return v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
           v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
           v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y;
}

bool RendererState::IsMirroredUpright(const std::array<SDL_Vertex, 4>& v)
{
    return v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
           v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
           v[0].position.x > v[1].position.x && v[0].position.y < v[3].position.y;
}

int RendererState::DrawUpright(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& v, SDL_Color color,
                               bool flipped)
{
    const SDL_FRect dst{v[0].position.x, v[0].position.y, v[1].position.x - v[0].position.x,
                        v[3].position.y - v[0].position.y};
    if (texture == nullptr)
    {
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        return SDL_RenderFillRectF(renderer, &dst);
    }
    // The tint is the texture's for this copy only: other draws of it expect none.
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
    if (tinted)
    {
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
    }
    const int status =
        flipped ? SDL_RenderCopyExF(renderer, texture, nullptr, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL)
                : SDL_RenderCopyF(renderer, texture, nullptr, &dst);
    if (tinted)
    {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    return status;
}

const TextCache::Entry* RendererState::TextEntry(const Affine3& toWorld, float wrapWidth,
                                                 const std::string& text, float fontSize, Rgba color,
                                                 float& scale)
{
    if (text.empty() || color.a <= 0.0f)
        return nullptr;
    // Rendered near the size it shows at: one local unit is `scale` screen pixels.
    scale = PowerOfTwoNear(PixelsPerLocalUnit(*camera, toWorld));
    int pixelSize = static_cast<int>(std::lround(fontSize * scale));
    int wrap = static_cast<int>(std::lround(std::fabs(wrapWidth) * scale));
    return texts->Get(text, pixelSize, color, wrap);
}

void RendererState::Drawn()
{
    // A GPU driver that renders on the processor (Mesa's llvmpipe) starts on the queued draws only
    // at a flush: flushing every few dozen draws lets it draw the first part of the frame while
    // the rest is still being prepared.
    constexpr int kDrawsPerFlush = 64;
    if (glFlush != nullptr && ++drawsSinceFlush >= kDrawsPerFlush)
    {
        SDL_RenderFlush(renderer);
        glFlush();
        drawsSinceFlush = 0;
    }
}

void RendererState::TargetFrame()
{
    if (direct)
    {
        SDL_SetRenderTarget(renderer, nullptr);
        // The viewport is given in the scale's units: set at scale 1, in the output's pixels.
        SDL_RenderSetScale(renderer, 1.0f, 1.0f);
        SDL_RenderSetViewport(renderer, &shown);
        SDL_RenderSetScale(renderer, static_cast<float>(frameWidth) / static_cast<float>(width),
                           static_cast<float>(frameHeight) / static_cast<float>(height));
        return;
    }
    SDL_SetRenderTarget(renderer, frame);
    if (frame != nullptr)
        SDL_RenderSetScale(renderer, static_cast<float>(frameWidth) / static_cast<float>(width),
                           static_cast<float>(frameHeight) / static_cast<float>(height));
}

void RendererState::ClearFrame(SDL_Color background)
{
    // Cleared at the first draw: a frame whose first draw is an opaque fill of the whole screen
    // (the game's background) is cleared to its colour instead, one layer of pixels fewer.
    clearColor = background;
    clearPending = true;
    TargetFrame();
}

void RendererState::FlushClear()
{
    if (clearPending)
        Clear(clearColor);
}

void RendererState::Clear(SDL_Color background)
{
    clearPending = false;
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    if (!direct)
    {
        TargetFrame();
        SDL_RenderClear(renderer);
        return;
    }
    // A clear takes the whole window whatever the viewport: the bars beside the frame are then
    // filled black, the width of the bars only.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_RenderClear(renderer);
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const SDL_Rect bars[4] = {{0, 0, w, shown.y},
                              {0, shown.y + shown.h, w, h - shown.y - shown.h},
                              {0, shown.y, shown.x, shown.h},
                              {shown.x + shown.w, shown.y, w - shown.x - shown.w, shown.h}};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(renderer, &bar);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    TargetFrame();
}

SDL_Rect RendererState::Letterbox(int outW, int outH) const
{
    const float fit = std::min(static_cast<float>(outW) / static_cast<float>(width),
                               static_cast<float>(outH) / static_cast<float>(height));
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * fit)));
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

bool RendererState::FitFrame()
{
    int outW = 0;
    int outH = 0;
    const bool output = SDL_GetRendererOutputSize(renderer, &outW, &outH) == 0 && outW > 0 && outH > 0;
    if (!fullSizeFrame && output)
    {
        if (frame != nullptr)
            SDL_DestroyTexture(frame);
        frame = nullptr;
        direct = true;
        shown = Letterbox(outW, outH);
        frameWidth = shown.w;
        frameHeight = shown.h;
        return true;
    }
    direct = false;
    const int w = width;
    const int h = height;
    if (frame != nullptr && w == frameWidth && h == frameHeight)
        return true;
    if (frame != nullptr)
        SDL_DestroyTexture(frame);
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    frameWidth = frame != nullptr ? w : 0;
    frameHeight = frame != nullptr ? h : 0;
    return frame != nullptr;
}

SDL_Texture* RendererState::TextureOf(const std::shared_ptr<const Picture>& picture)
{
    auto it = textures.find(picture.get());
    // A picture freed since may have left its address to this one: match the owner, not the key.
    if (it != textures.end() && it->second.picture.lock() == picture)
        return it->second.texture;
    // The surface borrows the picture's pixels for the upload only.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture->Pixels()), picture->Width(),
                                           picture->Height(), 32, picture->Pitch(), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (it != textures.end())
    {
        SDL_DestroyTexture(it->second.texture);
        it->second = {picture, texture};
    }
    else
        textures.emplace(picture.get(), CachedTexture{picture, texture});
    return texture;
}

SDL_Texture* RendererState::MaskedTexture(const Affine3& toWorld, float w, float h,
                                          const std::shared_ptr<const Picture>& cover,
                                          const std::shared_ptr<const StampMask>& mask)
{
    // The cover lives in a render target of about the size it shows at. Discs are cut out by
    // drawing them transparent with blending off, which every renderer (software and GPU) does
    // alike; the target is then drawn as an ordinary texture.
    float scale = PowerOfTwoNear(PixelsPerLocalUnit(*camera, toWorld));
    int tw = std::clamp(static_cast<int>(std::ceil(std::fabs(w) * scale)), 1, kMaxMaskTexels);
    int th = std::clamp(static_cast<int>(std::ceil(std::fabs(h) * scale)), 1, kMaxMaskTexels);
    auto it = masks.find(mask.get());
    if (it != masks.end() && it->second.mask.lock() != mask)
    {
        SDL_DestroyTexture(it->second.texture);
        masks.erase(it);
        it = masks.end();
    }
    if (it == masks.end())
    {
        MaskedCover fresh;
        fresh.mask = mask;
        it = masks.emplace(mask.get(), std::move(fresh)).first;
    }
    MaskedCover& m = it->second;
    if (m.texture == nullptr || m.width != tw || m.height != th)
    {
        if (m.texture != nullptr)
            SDL_DestroyTexture(m.texture);
        m.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (m.texture == nullptr)
            return nullptr;
        SDL_SetTextureBlendMode(m.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m.texture, SDL_ScaleModeLinear);
        m.width = tw;
        m.height = th;
        m.whole = false;
    }
    bool coverChanged = m.coverKey != cover.get() || m.cover.lock() != cover;
    bool redo = !m.whole || coverChanged || m.clears != mask->Clears() || m.applied > mask->Discs().size();
    const auto& discs = mask->Discs();
    if (!redo && m.applied == discs.size())
        return m.texture;

    SDL_SetRenderTarget(renderer, m.texture);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (redo)
    {
        SDL_Texture* coverTexture = cover != nullptr ? TextureOf(cover) : nullptr;
        if (coverTexture != nullptr)
        {
            SDL_SetTextureBlendMode(coverTexture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer, coverTexture, nullptr, nullptr);
            SDL_SetTextureBlendMode(coverTexture, SDL_BLENDMODE_BLEND);
        }
        else
        {
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            SDL_RenderClear(renderer);
        }
        m.cover = cover;
        m.coverKey = cover.get();
        m.clears = mask->Clears();
        m.applied = 0;
        m.whole = true;
    }

    // Each disc a polygon in texels (an ellipse where the rectangle is stretched), all in one call.
    const float sx = static_cast<float>(tw) / std::max(std::fabs(w), 1e-6f);
    const float sy = static_cast<float>(th) / std::max(std::fabs(h), 1e-6f);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const SDL_Color clear{0, 0, 0, 0};
    for (std::size_t i = m.applied; i < discs.size(); ++i)
    {
        const StampMask::Disc& d = discs[i];
        if (!(d.radius > 0.0f))
            continue;
        float cx = static_cast<float>(tw) * 0.5f + d.centre.x * sx;
        float cy = static_cast<float>(th) * 0.5f - d.centre.y * sy;
        float rx = d.radius * sx;
        float ry = d.radius * sy;
        int sides = std::clamp(static_cast<int>(std::max(rx, ry)), 12, 64);
        int centre = static_cast<int>(vertices.size());
        vertices.push_back({{cx, cy}, clear, {0, 0}});
        for (int k = 0; k < sides; ++k)
        {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(sides);
            vertices.push_back({{cx + rx * std::cos(a), cy + ry * std::sin(a)}, clear, {0, 0}});
            indices.push_back(centre);
            indices.push_back(centre + 1 + k);
            indices.push_back(centre + 1 + (k + 1) % sides);
        }
    }
    if (!indices.empty())
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    m.applied = discs.size();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    TargetFrame();
    return m.texture;
}

void RendererState::DropUnusedTextures()
{
    for (auto it = textures.begin(); it != textures.end();)
    {
        if (it->second.picture.expired())
        {
            SDL_DestroyTexture(it->second.texture);
            it = textures.erase(it);
        }
        else
            ++it;
    }
    for (auto it = masks.begin(); it != masks.end();)
    {
        if (it->second.mask.expired())
        {
            SDL_DestroyTexture(it->second.texture);
            it = masks.erase(it);
        }
        else
            ++it;
    }
}

void RendererState::ForgetTargets()
{
    for (auto& [key, masked] : masks)
        masked.whole = false;
}

} // namespace Platform
