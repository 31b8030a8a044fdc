#include "platform/graphics/Renderer.h"

#include "platform/core/Affine3.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/TextCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

namespace Platform
{

namespace
{

Uint8 ToByte(float v)
{
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToColor(Rgba c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// The power of two nearest to s (from 1/8 to 8): text is rendered at about the size it shows at,
// without a new texture for every step of a scale animation.
float PowerOfTwoNear(float s)
{
    if (!(s > 0.0f))
        return 1.0f;
    return std::exp2(std::clamp(std::round(std::log2(s)), -3.0f, 3.0f));
}

} // namespace

std::unique_ptr<Renderer> Renderer::Create(const Options& options, std::string& error)
{
    if (options.width <= 0 || options.height <= 0)
    {
        error = "the screen size must be positive";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    r->_width = options.width;
    r->_height = options.height;

    bool software =
        options.backend == Backend::Software || (options.backend == Backend::Default && !options.window);
    if (!options.window && software)
    {
        // A plain surface needs no video driver at all: this works on any machine.
        r->_target =
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (r->_target != nullptr)
            r->_renderer = SDL_CreateSoftwareRenderer(r->_target);
    }
    else
    {
        // Video stays started for the rest of the process: quitting it unloads the GL driver, and
        // the next renderer would load it again for nothing.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        {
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
            flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            SDL_Rect usable{};
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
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
        r->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w, h, flags);
        if (r->_window == nullptr)
        {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        Uint32 rendererFlags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
        r->_renderer = SDL_CreateRenderer(r->_window, -1, rendererFlags);
        if (r->_renderer == nullptr && options.window && !software)
            r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
        // A window draws into a frame of the full screen size, scaled to the window at Present(),
        // so screenshots and layouts do not depend on the window's size.
        if (r->_renderer != nullptr && options.window)
        {
            r->_frame = SDL_CreateTexture(r->_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          options.width, options.height);
            if (r->_frame == nullptr)
            {
                error = std::string("cannot make the frame texture: ") + SDL_GetError();
                return nullptr;
            }
        }
    }
    if (r->_renderer == nullptr)
    {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->_renderer, SDL_BLENDMODE_BLEND);
    if (r->DriverName().rfind("opengl", 0) == 0)
        r->_glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    r->_texts = std::make_unique<TextCache>(
        r->_renderer,
        options.fontPath.empty() ? Resources::FontPathIn(Resources::DefaultRoot()) : options.fontPath);
    return r;
}

Renderer::~Renderer()
{
    _texts.reset();
    for (auto& [key, cached] : _textures)
        SDL_DestroyTexture(cached.texture);
    if (_frame != nullptr)
        SDL_DestroyTexture(_frame);
    if (_renderer != nullptr)
        SDL_DestroyRenderer(_renderer);
    if (_window != nullptr)
        SDL_DestroyWindow(_window);
    if (_target != nullptr)
        SDL_FreeSurface(_target);
}

std::string Renderer::DriverName() const
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || info.name == nullptr)
        return {};
    return info.name;
}

void Renderer::Draw(const Scene& scene)
{
    // The engine lays out for its screen, which the caller gives this renderer's size.
    Engine& engine = scene.GetEngine();
    [[maybe_unused]] const Screen& screen = engine.GetService<Screen>();
    assert(screen.Width() == _width && screen.Height() == _height);
    _camera = &engine.GetService<Camera>();
    if (_frame != nullptr)
        SDL_SetRenderTarget(_renderer, _frame);
    SDL_Color bg = ToColor(background);
    SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(_renderer);
    for (const SceneObject* root : scene.Roots())
        DrawObject(*root, Affine3{});
    _texts->EndFrame();
    if (++_frames % 60 == 0)
        DropUnusedTextures();
}

void Renderer::Present()
{
    if (_frame != nullptr)
    {
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_Rect shown = FrameRectInWindow();
        SDL_RenderCopy(_renderer, _frame, nullptr, &shown);
    }
    SDL_RenderPresent(_renderer);
}

void Renderer::Finish() const
{
    // Reading a pixel back cannot complete before every queued draw has.
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

SDL_Rect Renderer::FrameRectInWindow() const
{
    int w = _width;
    int h = _height;
    if (_frame != nullptr)
        SDL_GetRendererOutputSize(_renderer, &w, &h);
    // Letterboxed: the whole frame, as large as the window allows, centred.
    float fit = std::min(static_cast<float>(w) / static_cast<float>(_width),
                         static_cast<float>(h) / static_cast<float>(_height));
    int fw = static_cast<int>(std::lround(static_cast<float>(_width) * fit));
    int fh = static_cast<int>(std::lround(static_cast<float>(_height) * fit));
    return {(w - fw) / 2, (h - fh) / 2, fw, fh};
}

Vec2 Renderer::WindowToScreen(int x, int y) const
{
    if (_window == nullptr)
        return {static_cast<float>(x), static_cast<float>(_height - y)};
    // Window points are in window coordinates, the drawing in output pixels (they differ on high-DPI).
    int ww = 1;
    int wh = 1;
    int ow = 1;
    int oh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    float px = static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float py = static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    SDL_Rect shown = FrameRectInWindow();
    float sx = (px - static_cast<float>(shown.x)) * static_cast<float>(_width) /
               static_cast<float>(std::max(shown.w, 1));
    float sy = (py - static_cast<float>(shown.y)) * static_cast<float>(_height) /
               static_cast<float>(std::max(shown.h, 1));
    return {sx, static_cast<float>(_height) - sy};
}

void Renderer::DrawObject(const SceneObject& object, const Affine3& parentToWorld)
{
    if (!object.ActiveSelf() || object.IsDestroyed())
        return;
    Affine3 toWorld = parentToWorld * Affine3::FromTRS(object.LocalPosition(), object.LocalEulerAngles(),
                                                       object.LocalScale());
    Vec2 size = object.Size();
    for (const auto& component : object.Components())
    {
        if (!component->Enabled())
            continue;
        const Component* c = component.get();
        if (const auto* image = dynamic_cast<const Image*>(c))
            DrawImage(*image, toWorld, size.x, size.y);
        else if (const auto* text = dynamic_cast<const Text*>(c))
            DrawText(*text, toWorld, size.x);
        else if (const auto* effect = dynamic_cast<const ParticleEffect*>(c))
            DrawParticles(*effect);
    }
    for (const SceneObject* child : object.Children())
        DrawObject(*child, toWorld);
}

namespace
{

// Draws a rectangle of the object's local plane, centred on its origin, as two triangles, with
// the texture's top-left corner at the rectangle's top-left corner. Rectangles wholly off the
// screen are skipped: cards that slide away cost nothing.
bool DrawQuad(SDL_Renderer* renderer, const Camera& camera, SDL_Texture* texture, const Affine3& toWorld,
              float halfW, float halfH, SDL_Color color, int screenWidth, int screenHeight)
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
        Vec3 s = camera.WorldToScreen(toWorld.TransformPoint(corners[i]));
        v[i].position = {s.x, static_cast<float>(screenHeight) - s.y};
        v[i].color = color;
        v[i].tex_coord = uv[i];
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxY = std::max(maxY, v[i].position.y);
    }
    if (maxX < 0.0f || maxY < 0.0f || minX > static_cast<float>(screenWidth) ||
        minY > static_cast<float>(screenHeight))
        return false;
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    return SDL_RenderGeometry(renderer, texture, v.data(), 4, indices, 6) == 0;
}

} // namespace

void Renderer::DrawImage(const Image& image, const Affine3& toWorld, float width, float height)
{
    SDL_Color color = ToColor(image.GetColor());
    if (color.a == 0 || width == 0.0f || height == 0.0f)
        return;
    SDL_Texture* texture = nullptr;
    if (const auto& sprite = image.GetSprite())
    {
        texture = TextureOf(sprite->GetPicture());
        if (texture == nullptr)
            return;
    }
    if (DrawQuad(_renderer, *_camera, texture, toWorld, width * 0.5f, height * 0.5f, color, _width, _height))
        Drawn();
}

void Renderer::DrawText(const Text& text, const Affine3& toWorld, float width)
{
    if (text.GetText().empty() || text.GetColor().a <= 0.0f)
        return;
    // Rendered near the size it shows at: one local unit is `scale` screen pixels.
    Vec3 up = toWorld.TransformVector({0.0f, 1.0f, 0.0f});
    float scale = PowerOfTwoNear(std::hypot(up.x, up.y) * _camera->PixelsPerUnit());
    int pixelSize = static_cast<int>(std::lround(text.FontSize() * scale));
    int wrap = static_cast<int>(std::lround(std::fabs(width) * scale));
    const TextCache::Entry* entry = _texts->Get(text.GetText(), pixelSize, text.GetColor(), wrap);
    if (entry == nullptr)
        return;
    SDL_Color color{255, 255, 255, ToByte(text.GetColor().a)};
    if (DrawQuad(_renderer, *_camera, entry->texture, toWorld,
                 static_cast<float>(entry->width) * 0.5f / scale,
                 static_cast<float>(entry->height) * 0.5f / scale, color, _width, _height))
        Drawn();
}

void Renderer::Drawn()
{
    // A GPU driver that renders on the processor (Mesa's llvmpipe) starts on the queued draws only
    // at a flush: flushing every few dozen draws lets it draw the first part of the frame while
    // the rest is still being prepared.
    constexpr int kDrawsPerFlush = 64;
    if (_glFlush != nullptr && ++_drawsSinceFlush >= kDrawsPerFlush)
    {
        SDL_RenderFlush(_renderer);
        _glFlush();
        _drawsSinceFlush = 0;
    }
}

void Renderer::DrawParticles(const ParticleEffect& effect)
{
    const auto& particles = effect.Particles();
    if (particles.empty())
        return;
    const ParticleEffect::Settings& s = effect.GetSettings();
    const Camera& camera = *_camera;
    const float h = static_cast<float>(_height);
    const int sides = s.shape == ParticleEffect::Shape::Disc ? 10 : 4;
    const float startAngle = s.shape == ParticleEffect::Shape::Disc ? 0.0f : 45.0f;

    // One geometry call for the whole effect: a fan of `sides` triangles per particle.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(particles.size() * static_cast<std::size_t>(sides + 1));
    indices.reserve(particles.size() * static_cast<std::size_t>(sides * 3));
    for (const auto& p : particles)
    {
        SDL_Color color = ToColor({p.color.r, p.color.g, p.color.b, p.Alpha(s)});
        if (color.a == 0)
            continue;
        // A square's corners lie at half the diagonal; a disc's rim at half the size.
        float radius = p.Size(s) * (sides == 4 ? std::numbers::sqrt2_v<float> : 1.0f) * 0.5f;
        int centre = static_cast<int>(vertices.size());
        Vec2 c = camera.WorldToScreen(Vec2{p.position.x, p.position.y});
        vertices.push_back({{c.x, h - c.y}, color, {0, 0}});
        float ppu = camera.PixelsPerUnit();
        for (int k = 0; k < sides; ++k)
        {
            float a = (p.angle + startAngle + 360.0f * static_cast<float>(k) / static_cast<float>(sides)) *
                      std::numbers::pi_v<float> / 180.0f;
            vertices.push_back(
                {{c.x + std::cos(a) * radius * ppu, h - (c.y + std::sin(a) * radius * ppu)}, color, {0, 0}});
            indices.push_back(centre);
            indices.push_back(centre + 1 + k);
            indices.push_back(centre + 1 + (k + 1) % sides);
        }
    }
    if (!indices.empty())
        SDL_RenderGeometry(_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
}

SDL_Texture* Renderer::TextureOf(const std::shared_ptr<const Picture>& picture)
{
    auto it = _textures.find(picture.get());
    // A picture freed since may have left its address to this one: match the owner, not the key.
    if (it != _textures.end() && it->second.picture.lock() == picture)
        return it->second.texture;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(_renderer, picture->Surface());
    if (texture == nullptr)
        return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (it != _textures.end())
    {
        SDL_DestroyTexture(it->second.texture);
        it->second = {picture, texture};
    }
    else
        _textures.emplace(picture.get(), CachedTexture{picture, texture});
    return texture;
}

void Renderer::DropUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();)
    {
        if (it->second.picture.expired())
        {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        }
        else
            ++it;
    }
}

std::shared_ptr<Picture> Renderer::ReadPixels() const
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    if (_frame != nullptr)
        SDL_SetRenderTarget(_renderer, _frame);
    int status =
        SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
    if (_frame != nullptr)
        SDL_SetRenderTarget(_renderer, previous);
    if (status != 0)
    {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_shared<Picture>(surface);
}

bool Renderer::SaveScreenshot(const std::string& path) const
{
    std::shared_ptr<Picture> picture = ReadPixels();
    return picture != nullptr && IMG_SavePNG(picture->Surface(), path.c_str()) == 0;
}

} // namespace Platform
