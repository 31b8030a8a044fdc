#pragma once

#include "cards/ChargedObject.h"
#include "cards/IQELSlot.h"
#include "cards/IQELSnappable.h"

#include <optional>

namespace Platform
{
class Text;
}

namespace QEL
{

// One slot of the slot rail: a floating block in the rail's water that shows its colour, the text of
// the card attached to it, and pulls its card in with its charge. Its template gives it an Image, a
// box collider, a Rigidbody2D, a FixedJoint2D (disabled until a card attaches) and the `_text` label.
class BasicSlot : public ChargedObject, public IQELSlot, public IQELSnappable
{
public:
    void Init(int index, int slotCount) override;
    // The same, its place within its row of slots mirrored for a sentence read right to left.
    void Init(int index, int slotCount, bool rightToLeft);
    void Activate() override;
    Platform::Rgba GetColor() const override;
    // Palette colour `i` for Left and 4 - i for Right (the palette gives colour 0 past its ends).
    void SetColor(int i, Turn turn) override;
    void SetText(const std::string& text) override;
    // Half a card height plus 0.4 of the slot height above the slot's centre, world units.
    Platform::Vec2 GetSnapPoint() const override;
    // The sentence's share of the standard slot size, from Init.
    float Scale() const { return _scale; }

    Platform::Text* _text = nullptr; // set by the template: a child label

private:
    mutable std::optional<Platform::Vec2> _snapOffset; // world units, from the slot's centre
    float _scale = 1.0f;                               // the sentence's share of the standard size
};

} // namespace QEL
