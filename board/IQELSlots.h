#pragma once

#include "model/Turn.h"

#include <functional>
#include <vector>

namespace Platform
{
class SceneObject;
}

namespace QEL
{

// The slot rail: the row of slots at the bottom of the board into which cards attach.
class IQELSlots
{
public:
    virtual ~IQELSlots() = default;

    // Creates `slotCount` slots in a row, slot i initialised with (i, slotCount) and coloured for `turn`.
    virtual void Init(int slotCount, Turn turn) = 0;
    // The slot of `index`; null when `index` is past the last slot (every slot is filled).
    virtual Platform::SceneObject* GetSlot(int index) const = 0;
    // Starts the send animation for side `t`; calls `onDone` once when it is over (its result is unused).
    virtual void SwitchTurn(Turn t, std::function<bool()> onDone) = 0;
    // All slots, in order.
    virtual std::vector<Platform::SceneObject*> GetSlots() const = 0;
    // Fixes card `go` to `slot`: the slot shows the attached colour and the card's text, the card's own
    // text is hidden, and the card is joined to the slot.
    virtual void Attach(Platform::SceneObject* slot, Platform::SceneObject* go) = 0;
    // Undoes Attach: the joint lets go of the card, the card's body and the slot are as before, and
    // the slot shows its own colour and no text.
    virtual void Detach(Platform::SceneObject* slot, Platform::SceneObject* go) = 0;
    // The sentence may now be sent: the rail nudges its slots towards the side's swipe direction.
    virtual void Ready(Turn turn) = 0;
};

} // namespace QEL
