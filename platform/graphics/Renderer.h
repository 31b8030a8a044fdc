#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{

struct Affine3;
class Painter;
class Picture;
class Scene;
class SceneObject;
struct RendererState;

// Draws a scene: every enabled Drawable (Image, Text, ParticleEffect, ScratchCover, ...) of every
// active object, in the scene's draw order (parents before children, earlier siblings first; see
// Drawable for the order within an object). Renders into a window, or offscreen for headless
// runs: the software renderer by default (pixel-exact across runs, for golden images and
// screenshots) or OpenGL ES 2 on request (fast, for benchmarks). The engine of a drawn scene must
// have its screen set to the renderer's size; things are placed through that engine's camera.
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
        // Every rectangle as two triangles, upright ones too: the reference that the faster copies
        // are compared with, in tests and benchmarks.
        bool quadsAsTriangles = false;
        // A window draws its frame at the window's size where that is smaller than the screen
        // size (a quarter of the pixels to fill in a window of half the size); true keeps the
        // full screen size, for screenshots of a window.
        bool fullSizeFrame = false;
        // Offscreen: the largest size Resize may give it later (0: the size above). The frame is
        // drawn into the top-left part of a target this large.
        int maxWidth = 0;
        int maxHeight = 0;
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
    // The frame drawn last, before Present(); nullptr when it cannot be read. A window's frame
    // is of the window's size unless Options::fullSizeFrame.
    std::shared_ptr<Picture> ReadPixels() const;
    // False, with the reason in error (when given), when the frame cannot be read or written.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;
    // A pointer position in window coordinates (top-left origin) as a screen point: pixels of the
    // drawn frame, origin bottom-left.
    Vec2 WindowToScreen(int x, int y) const;
    // The same for a position given as fractions (0..1) of the window, as touch events give it.
    Vec2 WindowFractionToScreen(float x, float y) const;
    // The screen size things are laid out in changed (a window resized, a tablet turned): frames
    // are drawn at the new size from here on. A window shows them as large as it allows; in a page
    // the canvas takes the new size. False, with the reason in error, when an offscreen target
    // cannot hold it (larger than Options::maxWidth x maxHeight) or the size is not positive.
    bool Resize(int width, int height, std::string* error = nullptr);
    // The screen size that the window's present size calls for: its pixels at the scale it was
    // opened at (a window opened at half the screen size gives twice its pixels), so that a turned
    // window turns the screen. Without a window, the present screen size.
    void ScreenSizeForWindow(int& width, int& height) const;
    // The driver lost what render targets held (a device reset): what is kept in them is made again.
    void ForgetTargets();

    int Width() const;
    int Height() const;
    bool HasWindow() const;
    // Whether Present() waits for the display (a window whose driver offers vsync).
    bool HasVsync() const;
    // Frames a second the window's display shows; 0 when it does not say (or without a window).
    float RefreshRate() const;
    // The render driver in use ("software", "opengles2", ...).
    std::string DriverName() const;
    std::size_t SpriteTextures() const;
    // Text textures made since the renderer was, and those kept now: a cache hit makes none.
    std::uint64_t TextRenders() const;
    std::size_t TextTextures() const;

    Rgba background{0.86f, 0.93f, 0.97f, 1.0f};

private:
    Renderer();
    void DrawObject(Painter& painter, const SceneObject& object, const Affine3& parentToWorld);

    std::unique_ptr<RendererState> _state;
};

} // namespace Platform
