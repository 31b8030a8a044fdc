#include "platform/graphics/Renderer.h"

#include "platform/core/Affine3.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Drawable.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/sdl/PngFile.h"
#include "platform/graphics/sdl/RendererState.h"
#include "platform/graphics/sdl/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Platform
{

namespace
{

Uint8 ToByte(float v)
{
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

Renderer::Renderer() : _state(std::make_unique<RendererState>()) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::Create(const Options& options, std::string& error)
{
    if (options.width <= 0 || options.height <= 0)
    {
        error = "the screen size must be positive";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    RendererState& s = *r->_state;
    s.width = options.width;
    s.height = options.height;
    s.quadsAsTriangles = options.quadsAsTriangles;

    bool software =
        options.backend == Backend::Software || (options.backend == Backend::Default && !options.window);
    if (!options.window && software)
    {
        // A plain surface needs no video driver at all: this works on any machine. It is made as
        // large as any size it may be resized to, since its renderer (and every texture) is bound to it.
        const int tw = std::max(options.width, options.maxWidth);
        const int th = std::max(options.height, options.maxHeight);
        const int pitch = tw * 4;
        s.targetPixels =
            std::make_unique<FrameMemory>(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(th));
        if (s.targetPixels->Data() != nullptr)
            s.target = SDL_CreateRGBSurfaceWithFormatFrom(s.targetPixels->Data(), tw, th, 32, pitch,
                                                          SDL_PIXELFORMAT_ARGB8888);
        if (s.target != nullptr)
            s.renderer = SDL_CreateSoftwareRenderer(s.target);
    }
    else
    {
        // Video stays started for the rest of the process: quitting it unloads the GL driver, and
        // the next renderer would load it again for nothing.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        {
#if defined(__linux__) && !defined(__ANDROID__)
            // Where GL is Mesa's rasterizer on the processor (a desktop or a virtual display without
            // a graphics card), it draws our frames on two threads rather than one a core: waking
            // fifteen threads for each small frame cost more than drawing it (0.29 cores idle on the
            // first picker, 0.18 on two; 0.62 and 0.36 while playing, at the same frame rate). Only that
            // rasterizer reads the variable, and one set by the user stands.
            ::setenv("LP_NUM_THREADS", "2", 0);
#endif
            if (!options.window)
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                error = std::string("cannot start the video driver: ") + SDL_GetError();
                return nullptr;
            }
        }
        int w = options.width;
        int h = options.height;
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (options.window)
        {
            // A big screen size still fits the desktop; WindowToScreen scales pointer positions back.
#ifdef __EMSCRIPTEN__
            // The page gives the size in device pixels already: the canvas takes it as it stands
            // (with the high-DPI flag SDL would multiply it by the pixel ratio once more, and a
            // tablet would draw four times the pixels it shows).
            flags = SDL_WINDOW_RESIZABLE;
#else
            flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
            SDL_Rect usable{};
#ifdef __EMSCRIPTEN__
            // In a page the canvas keeps the screen's pixels; the page scales it to fit.
            const bool shrink = false;
#else
            const bool shrink = true;
#endif
            if (shrink && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            {
                float fit = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / static_cast<float>(w),
                                      0.9f * static_cast<float>(usable.h) / static_cast<float>(h)});
                w = std::max(1, static_cast<int>(static_cast<float>(w) * fit));
                h = std::max(1, static_cast<int>(static_cast<float>(h) * fit));
            }
        }
        if (options.backend == Backend::Gles2)
        {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
            // Held for the process as well: SDL would unload the GL driver with the window, and
            // the sanitizer could then no longer tell the driver's own leftovers from ours.
            static bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
            (void)glLoaded;
        }
        s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, flags);
        s.screenPerWindow = static_cast<float>(options.width) / static_cast<float>(w);
        if (s.window == nullptr)
        {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        // A window shows no more frames than its display does: vsync where the driver has it.
        Uint32 rendererFlags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
        if (options.window)
            rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
        s.renderer = SDL_CreateRenderer(s.window, -1, rendererFlags);
        if (s.renderer == nullptr && options.window && !software)
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
        // A window draws into a frame laid out at the full screen size, so that layouts do not
        // depend on the window's size, and shown letterboxed at Present().
        s.fullSizeFrame = options.fullSizeFrame;
        if (s.renderer != nullptr && options.window && !s.FitFrame())
        {
            error = std::string("cannot make the frame texture: ") + SDL_GetError();
            return nullptr;
        }
    }
    if (s.renderer == nullptr)
    {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    // A GPU draws a quad as two triangles anyway, and keeps its corners off whole pixels.
    s.quadsAsTriangles = s.quadsAsTriangles || r->DriverName() != "software";
    if (r->DriverName().rfind("opengl", 0) == 0)
        s.glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    s.texts = std::make_unique<TextCache>(s.renderer, options.fontPath.empty()
                                                          ? Resources::FontPathIn(Resources::DefaultRoot())
                                                          : options.fontPath);
    return r;
}

int Renderer::Width() const
{
    return _state->width;
}

int Renderer::Height() const
{
    return _state->height;
}

bool Renderer::HasWindow() const
{
    return _state->window != nullptr;
}

bool Renderer::HasVsync() const
{
    SDL_RendererInfo info{};
    return _state->window != nullptr && SDL_GetRendererInfo(_state->renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

float Renderer::RefreshRate() const
{
    if (_state->window == nullptr)
        return 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_state->window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0.0f;
    return static_cast<float>(mode.refresh_rate);
}

std::size_t Renderer::SpriteTextures() const
{
    return _state->textures.size();
}

std::uint64_t Renderer::TextRenders() const
{
    return _state->texts->Renders();
}

std::size_t Renderer::TextTextures() const
{
    return _state->texts->Size();
}

std::string Renderer::DriverName() const
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_state->renderer, &info) != 0 || info.name == nullptr)
        return {};
    return info.name;
}

void Renderer::Draw(const Scene& scene)
{
    RendererState& s = *_state;
    // The engine lays out for its screen, which the caller gives this renderer's size.
    Engine& engine = scene.GetEngine();
    [[maybe_unused]] const Screen& screen = engine.GetService<Screen>();
    assert(screen.Width() == s.width && screen.Height() == s.height);
    s.camera = &engine.GetService<Camera>();
    if (s.Windowed())
        s.FitFrame();
    s.ClearFrame({ToByte(background.r), ToByte(background.g), ToByte(background.b), ToByte(background.a)});
    Painter painter(s);
    for (const SceneObject* root : scene.Roots())
        DrawObject(painter, *root, Affine3{});
    s.FlushClear();
    s.texts->EndFrame();
    if (++s.frames % 60 == 0)
        s.DropUnusedTextures();
}

void Renderer::DrawObject(Painter& painter, const SceneObject& object, const Affine3& parentToWorld)
{
    if (!object.ActiveSelf() || object.IsDestroyed())
        return;
    const Placement at{parentToWorld * Affine3::FromTRS(object.LocalPosition(), object.LocalEulerAngles(),
                                                        object.LocalScale()),
                       object.Size()};
    const ScreenRect screen{0.0f, 0.0f, static_cast<float>(_state->width),
                            static_cast<float>(_state->height)};
    auto draw = [&](const Drawable& d) {
        if (d.Bounds(painter, at).Meets(screen))
            d.Draw(painter, at);
    };

    // Nearly every object draws in the order its drawables were added: only an object with an
    // explicit order pays for sorting.
    bool ordered = true;
    for (const auto& component : object.Components())
    {
        const auto* d = dynamic_cast<const Drawable*>(component.get());
        if (d != nullptr && d->Enabled() && d->DrawOrder() != 0)
            ordered = false;
    }
    if (ordered)
    {
        for (const auto& component : object.Components())
            if (const auto* d = dynamic_cast<const Drawable*>(component.get()); d != nullptr && d->Enabled())
                draw(*d);
        for (const SceneObject* child : object.Children())
            DrawObject(painter, *child, at.toWorld);
        return;
    }
    std::vector<const Drawable*> drawables;
    for (const auto& component : object.Components())
        if (const auto* d = dynamic_cast<const Drawable*>(component.get()); d != nullptr && d->Enabled())
            drawables.push_back(d);
    std::stable_sort(drawables.begin(), drawables.end(),
                     [](const Drawable* a, const Drawable* b) { return a->DrawOrder() < b->DrawOrder(); });
    auto firstOver = std::find_if(drawables.begin(), drawables.end(),
                                  [](const Drawable* d) { return d->DrawOrder() > 0; });
    for (auto it = drawables.begin(); it != firstOver; ++it)
        draw(**it);
    for (const SceneObject* child : object.Children())
        DrawObject(painter, *child, at.toWorld);
    for (auto it = firstOver; it != drawables.end(); ++it)
        draw(**it);
}

namespace
{

// Letterboxed: the whole frame, as large as the window's output allows, centred.
SDL_Rect FrameRectInWindow(const RendererState& s)
{
    if (s.direct)
        return s.shown;
    int w = s.width;
    int h = s.height;
    if (s.frame != nullptr)
        SDL_GetRendererOutputSize(s.renderer, &w, &h);
    return s.Letterbox(w, h);
}

} // namespace

void Renderer::Present()
{
    RendererState& s = *_state;
    if (s.frame != nullptr)
    {
        SDL_SetRenderTarget(s.renderer, nullptr);
        SDL_RenderSetScale(s.renderer, 1.0f, 1.0f);
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
        SDL_Rect shown = FrameRectInWindow(s);
        SDL_RenderCopy(s.renderer, s.frame, nullptr, &shown);
    }
    SDL_RenderPresent(s.renderer);
}

void Renderer::Finish() const
{
    // Reading a pixel back cannot complete before every queued draw has.
    Uint32 pixel = 0;
    SDL_Rect one{_state->direct ? _state->shown.x : 0, _state->direct ? _state->shown.y : 0, 1, 1};
    SDL_RenderReadPixels(_state->renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

Vec2 Renderer::WindowToScreen(int x, int y) const
{
    const RendererState& s = *_state;
    if (s.window == nullptr)
        return {static_cast<float>(x), static_cast<float>(s.height - y)};
    // Window points are in window coordinates, the drawing in output pixels (they differ on high-DPI).
    int ww = 1;
    int wh = 1;
    int ow = 1;
    int oh = 1;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    float px = static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float py = static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    SDL_Rect shown = FrameRectInWindow(s);
    float sx = (px - static_cast<float>(shown.x)) * static_cast<float>(s.width) /
               static_cast<float>(std::max(shown.w, 1));
    float sy = (py - static_cast<float>(shown.y)) * static_cast<float>(s.height) /
               static_cast<float>(std::max(shown.h, 1));
    return {sx, static_cast<float>(s.height) - sy};
}

Vec2 Renderer::WindowFractionToScreen(float x, float y) const
{
    const RendererState& s = *_state;
    int ww = s.width;
    int wh = s.height;
    if (s.window != nullptr)
        SDL_GetWindowSize(s.window, &ww, &wh);
    return WindowToScreen(static_cast<int>(std::lround(x * static_cast<float>(ww))),
                          static_cast<int>(std::lround(y * static_cast<float>(wh))));
}

void Renderer::ScreenSizeForWindow(int& width, int& height) const
{
    const RendererState& s = *_state;
    width = s.width;
    height = s.height;
    int ww = 0;
    int wh = 0;
    if (s.window != nullptr)
        SDL_GetWindowSize(s.window, &ww, &wh);
    if (ww <= 0 || wh <= 0)
        return;
    width = std::max(1, static_cast<int>(std::lround(static_cast<float>(ww) * s.screenPerWindow)));
    height = std::max(1, static_cast<int>(std::lround(static_cast<float>(wh) * s.screenPerWindow)));
}

bool Renderer::Resize(int width, int height, std::string* error)
{
    RendererState& s = *_state;
    const auto fail = [error](std::string why) {
        if (error != nullptr)
            *error = std::move(why);
        return false;
    };
    if (width <= 0 || height <= 0)
        return fail("the screen size must be positive");
    if (s.target != nullptr && (width > s.target->w || height > s.target->h))
        return fail("the offscreen frame holds at most " + std::to_string(s.target->w) + "x" +
                    std::to_string(s.target->h) + " pixels, not " + std::to_string(width) + "x" +
                    std::to_string(height));
    if (width == s.width && height == s.height)
        return true;
    s.width = width;
    s.height = height;
    if (s.target != nullptr)
    {
        // The frame is the target's top-left part; a viewport there draws it as a target of its size.
        const SDL_Rect part{0, 0, width, height};
        SDL_RenderSetViewport(s.renderer, &part);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // The canvas is the window: it takes the game's pixels, and the page fits it to the viewport.
    if (s.window != nullptr)
        SDL_SetWindowSize(s.window, width, height);
#endif
    // A window keeps its size (the user gave it); the next frame fits into it again.
    if (s.Windowed() && !s.FitFrame())
        return fail(std::string("cannot make the frame texture: ") + SDL_GetError());
    return true;
}

void Renderer::ForgetTargets()
{
    _state->ForgetTargets();
}

std::shared_ptr<Picture> Renderer::ReadPixels() const
{
    RendererState& s = *_state;
    const bool window = s.Windowed();
    auto picture = std::make_shared<Picture>(window ? s.frameWidth : s.width,
                                             window ? s.frameHeight : s.height, std::vector<std::uint8_t>{});
    SDL_Texture* previous = SDL_GetRenderTarget(s.renderer);
    if (s.direct)
    {
        // Without a rectangle the viewport is read: the frame's part of the window.
        s.TargetFrame();
        int status = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->Pixels(),
                                          picture->Pitch());
        return status == 0 ? picture : nullptr;
    }
    if (window)
    {
        SDL_SetRenderTarget(s.renderer, s.frame);
        SDL_RenderSetScale(s.renderer, 1.0f, 1.0f);
    }
    int status = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->Pixels(),
                                      picture->Pitch());
    if (window && previous == s.frame)
        s.TargetFrame();
    else if (window)
        SDL_SetRenderTarget(s.renderer, previous);
    if (status != 0)
        return nullptr;
    return picture;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) const
{
    // The offscreen frame is written from where it was drawn: no copy, no change of pixel layout.
    // Over an opaque background the frame is opaque, whatever the blending's rounding left in alpha.
    const RendererState& s = *_state;
    const bool opaque = background.a >= 1.0f;
    if (s.target != nullptr && s.target->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        SDL_BYTEORDER == SDL_LIL_ENDIAN)
    {
        SDL_RenderFlush(s.renderer);
        return PngFile::Write(path,
                              {static_cast<const std::uint8_t*>(s.target->pixels), s.width, s.height,
                               s.target->pitch, true, opaque},
                              error);
    }
    std::shared_ptr<Picture> picture = ReadPixels();
    if (picture == nullptr)
    {
        if (error != nullptr)
            *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    return picture->SavePng(path, error);
}

} // namespace Platform
