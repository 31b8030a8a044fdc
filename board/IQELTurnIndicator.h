#pragma once

#include "model/Turn.h"

namespace Platform
{
class SceneObject;
}

namespace QEL
{

// The speaker and listener figures that show whose turn it is.
class IQELTurnIndicator
{
public:
    virtual ~IQELTurnIndicator() = default;

    // Shows at once that side `turn` is speaking.
    virtual void Show(Turn turn) = 0;
    // Animates the change of speaker after side `turn` has spoken: the marker moves to the other side.
    virtual void SwitchTurn(Turn turn) = 0;
    // The figure of side `turn`, which a tap may send the sentence from.
    virtual Platform::SceneObject* GetFigure(Turn turn) const = 0;
};

} // namespace QEL
