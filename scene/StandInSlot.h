#pragma once

#include "cards/ChargedObject.h"
#include "cards/IQELSlot.h"
#include "cards/IQELSnappable.h"
#include "platform/core/ObjectTemplate.h"

namespace QEL
{

// A slot that only stands still and shows its colour: what the cards preview and the tests of the
// cards attach to until the slot rail exists. Its collider is a trigger, so a card attached onto
// it is not pushed off. Instantiate Template() under the canvas and call Init.
class StandInSlot : public ChargedObject, public IQELSlot, public IQELSnappable
{
public:
    static Platform::ObjectTemplate Template();

    void Init(int index, int total) override;
    void Activate() override;
    Platform::Rgba GetColor() const override;
    void SetColor(int i, Turn turn) override;
    void SetText(const std::string& text) override;
    Platform::Vec2 GetSnapPoint() const override;
};

} // namespace QEL
