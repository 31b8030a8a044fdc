#pragma once

#include "platform/core/Affine3.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/graphics/ScreenRect.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class Picture;
struct RendererState;
class StampMask;

// What a Drawable draws with while the renderer draws a frame: rectangles of an object's local
// plane (placed through the camera of the drawn scene's engine with the object's full transform,
// so a turn about y narrows them and past 90 degrees mirrors them), text, screen-space triangles
// and masked rectangles. Only the renderer makes painters; one lives for the drawing of one frame.
class Painter
{
public:
    struct Vertex
    {
        Vec2 position; // screen pixels, origin bottom-left
        Rgba color;
    };

    Vec2 WorldToScreen(Vec3 world) const; // pixels, origin bottom-left
    float PixelsPerUnit() const;          // screen pixels per world unit
    // The screen box of a rectangle of size (local units) centred on the local origin.
    ScreenRect RectBounds(const Affine3& toWorld, Vec2 size) const;
    // The screen box of the text Label() would draw; empty when it draws none.
    ScreenRect LabelBounds(const Affine3& toWorld, float wrapWidth, const std::string& text, float fontSize,
                           Rgba color) const;

    // The picture stretched over the rectangle (size in local units, centred on the local origin,
    // the picture's top-left at the rectangle's top-left), multiplied by color; without a picture
    // the rectangle is filled with color.
    void Rect(const Affine3& toWorld, Vec2 size, const std::shared_ptr<const Picture>& picture, Rgba color);
    // Text in the shipped font, lines centred and wrapped at wrapWidth (local units, 0: only at
    // '\n'), centred on the local origin; fontSize in local units.
    void Label(const Affine3& toWorld, float wrapWidth, const std::string& text, float fontSize, Rgba color);
    // Triangles in screen pixels, three indices into vertices each, in one draw call.
    void Triangles(const std::vector<Vertex>& vertices, const std::vector<int>& indices);
    // Rect() of the cover, except where the mask's discs are stamped: there it is transparent and
    // what was drawn before shows through. The renderer keeps the masked cover between frames and
    // adds only the discs stamped since.
    void MaskedRect(const Affine3& toWorld, Vec2 size, const std::shared_ptr<const Picture>& cover,
                    Rgba color, const std::shared_ptr<const StampMask>& mask);

private:
    friend class Renderer;
    explicit Painter(RendererState& state) : _state(&state) {}

    RendererState* _state = nullptr; // the renderer's
};

} // namespace Platform
