#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace Platform
{

struct Affine3;
class Camera;
class Image;
class ParticleEffect;
class Picture;
class Scene;
class SceneObject;
class Text;
class TextCache;

// Draws a scene with SDL2: every active object's Image, Text and ParticleEffect components, in
// the scene's draw order (parents before children, earlier siblings first). Each element is
// placed through its engine's camera with its object's full transform, so a turn about y narrows it
// by the cosine and past 90 degrees mirrors it. Renders into a window, or offscreen for headless
// runs: the software renderer by default (pixel-exact across runs, for golden images and
// screenshots) or OpenGL ES 2 on request (fast, for benchmarks). The engine of a drawn scene must
// have its screen set to the renderer's size.
class Renderer
{
public:
    enum class Backend
    {
        Default, // window: accelerated; offscreen: software
        Software,
        Gles2
    };

    struct Options
    {
        int width = 2400;
        int height = 1080;
        bool window = false;
        Backend backend = Backend::Default;
        std::string title = "QEL";
        std::string fontPath; // empty: the shipped font from Resources
    };

    // nullptr, with the reason in error, when no renderer of that kind can be made here.
    static std::unique_ptr<Renderer> Create(const Options& options, std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears to the background colour and draws the scene; Present() shows it.
    void Draw(const Scene& scene);
    void Present();
    // Waits until the frame is really drawn (a GPU renderer only queues it): for benchmarks.
    void Finish() const;
    // The frame drawn last, before Present(); nullptr when it cannot be read.
    std::shared_ptr<Picture> ReadPixels() const;
    bool SaveScreenshot(const std::string& path) const;
    // A pointer position in window coordinates (top-left origin) as a screen point: pixels of the
    // drawn frame, origin bottom-left.
    Vec2 WindowToScreen(int x, int y) const;

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The SDL render driver in use ("software", "opengles2", ...).
    std::string DriverName() const;
    SDL_Window* Window() const { return _window; }
    TextCache& Texts() { return *_texts; }
    std::size_t SpriteTextures() const { return _textures.size(); }

    Rgba background{0.86f, 0.93f, 0.97f, 1.0f};

private:
    struct CachedTexture
    {
        std::weak_ptr<const Picture> picture;
        SDL_Texture* texture = nullptr;
    };

    Renderer() = default;
    void DrawObject(const SceneObject& object, const Affine3& parentToWorld);
    void DrawImage(const Image& image, const Affine3& toWorld, float width, float height);
    void DrawText(const Text& text, const Affine3& toWorld, float width);
    void DrawParticles(const ParticleEffect& effect);
    void Drawn();
    SDL_Rect FrameRectInWindow() const;
    SDL_Texture* TextureOf(const std::shared_ptr<const Picture>& picture);
    void DropUnusedTextures();

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _target = nullptr; // offscreen software target
    SDL_Texture* _frame = nullptr;  // a window's frame, drawn at the full screen size
    int _width = 0;
    int _height = 0;
    std::unique_ptr<TextCache> _texts;
    std::unordered_map<const Picture*, CachedTexture> _textures;
    std::uint64_t _frames = 0;
    void (*_glFlush)() = nullptr; // the GL driver's glFlush, for GL renderers
    int _drawsSinceFlush = 0;
    const Camera* _camera = nullptr; // the camera of the scene being drawn
};

} // namespace Platform
