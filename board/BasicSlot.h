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
    void Activate() override;
    Platform::Rgba GetColor() const override;
    // Palette colour `i` for Left and 4 - i for Right (the palette gives colour 0 past its ends).
    void SetColor(int i, Turn turn) override;
    void SetText(const std::string& text) override;
    // Half a card height plus 0.4 of the slot height above the slot's centre, world units.
    Platform::Vec2 GetSnapPoint() const override;

    Platform::Text* _text = nullptr; // set by the template: a child label

private:
    mutable std::optional<Platform::Vec2> _snapOffset; // world units, from the slot's centre
};

} // namespace QEL
