#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/graphics/Drawable.h"
#include "platform/graphics/StampMask.h"

#include <memory>
#include <vector>

namespace Platform
{

class Sprite;

// A scratch card's cover: fills its object's rectangle with the sprite (or the colour alone)
// over everything the object and its children draw, except where masks are stamped.
//
//   auto& cover = card->AddComponent<ScratchCover>();  // on the card's own object
//   cover.SetSprite(foil);                              // or SetColor() alone for a plain cover
//   // each frame while the player rubs, along the finger's path since the last frame:
//   if (input.PointerHeld())
//       cover.StampLine(last, input.PointerPosition(), 40.0f); // radius in screen pixels
//   if (cover.UncoveredFraction() > 0.6f) ...           // enough seen: take the cover off
//
// Each stamp uncovers a disc for good (until Reset()), so the card beneath shows through the
// path rubbed so far. The stamp is placed on the cover where it shows on the screen at the time
// of the stamp; it then moves and turns with the card. Drawn by the renderer on every backend.
class ScratchCover : public Drawable
{
public:
    ScratchCover();
    ~ScratchCover() override;

    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    // Multiplies the sprite; without a sprite the cover is this colour.
    Rgba GetColor() const { return _color; }
    void SetColor(Rgba color) { _color = color; }

    // Uncovers a disc around a screen point (pixels, origin bottom-left) of radius pixels. A point
    // that misses the cover's rectangle uncovers only what of the disc lies on it. False when the
    // cover faces the camera edge-on and nothing can be placed.
    bool Stamp(Vec2 screenPoint, float radius);
    // Stamps from one screen point to another, closely enough that a fast rub leaves no gaps.
    void StampLine(Vec2 from, Vec2 to, float radius);
    // Covers the whole card again.
    void Reset();
    // How much of the cover's rectangle is uncovered, 0..1 (counted on a grid of 32 x 32 cells).
    float UncoveredFraction() const;
    const StampMask& Mask() const { return *_mask; }

    // Over the object's children: the cover hides the whole card.
    int DrawOrder() const override { return 1; }
    ScreenRect Bounds(const Painter& painter, const Placement& at) const override;
    void Draw(Painter& painter, const Placement& at) const override;

private:
    static constexpr int kCells = 32;

    std::shared_ptr<Sprite> _sprite;
    Rgba _color;
    std::shared_ptr<StampMask> _mask;
    mutable std::vector<bool> _uncovered; // kCells x kCells, rows from the top
    mutable std::size_t _counted = 0;     // discs counted into _uncovered
    mutable Vec2 _countedSize;            // the rectangle size they were counted for
};

} // namespace Platform
