#pragma once

#include "platform/core/Affine3.h"
#include "platform/core/Rgba.h"
#include "platform/graphics/sdl/FrameMemory.h"
#include "platform/graphics/sdl/TextCache.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Platform
{

class Camera;
class Picture;
class StampMask;

// The SDL side of a Renderer, which its painters draw with. Private to the graphics module (as is
// everything under sdl/): the public headers show no SDL type, and the module links SDL PRIVATE.
struct RendererState
{
    RendererState() = default;
    ~RendererState();
    RendererState(const RendererState&) = delete;
    RendererState& operator=(const RendererState&) = delete;

    // Draws a rectangle of the object's local plane, centred on its origin, with the texture's
    // top-left corner at the rectangle's top-left corner: as a copy or a fill where it stands
    // upright and unmirrored on the screen (software renderer), otherwise as two triangles. False when
    // nothing was drawn (wholly off the screen, or a failure).
    bool DrawQuad(SDL_Texture* texture, const Affine3& toWorld, float halfW, float halfH, SDL_Color color);
    // The text's texture at about the size it shows at; scale is then its pixels per local unit.
    const TextCache::Entry* TextEntry(const Affine3& toWorld, float wrapWidth, const std::string& text,
                                      float fontSize, Rgba color, float& scale);
    SDL_Texture* TextureOf(const std::shared_ptr<const Picture>& picture);
    // The cover with the mask's discs cut out, brought up to date; nullptr when it cannot be made.
    SDL_Texture* MaskedTexture(const Affine3& toWorld, float width, float height,
                               const std::shared_ptr<const Picture>& cover,
                               const std::shared_ptr<const StampMask>& mask);
    // Counts a draw call, flushing a GL driver every few dozen.
    void Drawn();
    // Drawing goes to the frame: the window's part its frame is shown in, the window's frame
    // texture, or the offscreen target.
    void TargetFrame();
    // Starts a frame: the background, and in a window drawn straight into, its letterbox bars.
    // The clear waits for the first draw (FlushClear before any draw that is not DrawQuad's).
    void ClearFrame(SDL_Color background);
    void FlushClear();
    void Clear(SDL_Color background);
    // Fits the frame to the window: straight into the window at the size it is shown at, or
    // (with fullSizeFrame) a frame texture at the full screen size; false when it cannot be made.
    bool FitFrame();
    bool Windowed() const { return frame != nullptr || direct; }
    // Where the whole screen shows in an output of that many pixels: as large as it allows, centred.
    SDL_Rect Letterbox(int outW, int outH) const;
    void DropUnusedTextures();
    // After the driver lost the contents of render targets: masked covers are made again.
    void ForgetTargets();

    // Whether the corners (top-left, top-right, bottom-right, bottom-left) make an upright
    // rectangle, not mirrored.
    static bool IsUpright(const std::array<SDL_Vertex, 4>& corners);
    static bool IsMirroredUpright(const std::array<SDL_Vertex, 4>& corners);
    // An upright quad as the pixels the two triangles would give, drawn as a copy or a fill.
    int DrawUpright(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& corners, SDL_Color color,
                    bool flipped);

    struct CachedTexture
    {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
    };

    struct MaskedCover
    {
        std::weak_ptr<const StampMask> mask;
        std::weak_ptr<const Picture> cover;
        const Picture* coverKey = nullptr;
        SDL_Texture* texture = nullptr;
        int width = 0;  // texels
        int height = 0; // texels
        std::uint64_t clears = 0;
        std::size_t applied = 0; // discs already cut out
        bool whole = false;      // the cover drawn, no disc cut yet
    };

    const Camera* camera = nullptr; // of the scene being drawn
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameMemory> targetPixels;
    SDL_Surface* target = nullptr; // offscreen software target, drawn into targetPixels
    SDL_Texture* frame = nullptr;  // a window's frame, laid out at the full screen size
    // A window drawn straight into: its frame is the part of it where the screen is shown. A frame
    // texture would cost a copy of every pixel at each present, which on a driver that renders on
    // the processor (Mesa's llvmpipe) is as much as drawing the whole picker.
    bool direct = false;
    bool clearPending = false; // ClearFrame's clear, not yet done
    SDL_Color clearColor{};
    SDL_Rect shown{};   // where the frame lies in the window's output, in its pixels
    int frameWidth = 0; // pixels of the frame
    int frameHeight = 0;
    bool fullSizeFrame = false;
    int width = 0; // the screen size everything is laid out in, in pixels
    int height = 0;
    float screenPerWindow = 1.0f; // screen pixels per window pixel when the window opened
    std::unique_ptr<TextCache> texts;
    std::unordered_map<const Picture*, CachedTexture> textures;
    std::unordered_map<const StampMask*, MaskedCover> masks;
    std::uint64_t frames = 0;
    void (*glFlush)() = nullptr; // the GL driver's glFlush, for GL renderers
    int drawsSinceFlush = 0;
    bool quadsAsTriangles = false; // every quad through the triangle path, as the reference
};

} // namespace Platform
