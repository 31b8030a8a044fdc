#pragma once

#include "flow/QELKeyFocusDef.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Rgba.h"

namespace QEL
{

// The object templates of the game flow with their tuned values: the scratch-card reward screen, the
// label on which the game manager reports content faults and the focus ring of key play. Instantiate them
// under the canvas; the reward screen starts hidden.
class FlowTemplates
{
public:
    // Radius of a rubbed disc in pixels on a 2400-pixel-wide screen (scaled with the width): about
    // a fingertip, so that a child's rub of a second or so (the 21 frames that take the cover off)
    // already shows a clear stripe of the card beneath.
    static constexpr float StampRadius = 60.0f;
    // The cover: silver foil, the colour children know from scratch cards.
    static constexpr Platform::Rgba CoverColor{0.75f, 0.76f, 0.80f, 1.0f};
    // The card beneath: a warm gold that reads as a prize against the foil.
    static constexpr Platform::Rgba CardColor{1.0f, 0.80f, 0.25f, 1.0f};
    // The done button: the green of "go on".
    static constexpr Platform::Rgba DoneColor{0.20f, 0.65f, 0.30f, 1.0f};
    // The content report: dark red on a pale band, legible over any card, at a font size (pixels)
    // that fits three lines of a long file path above the board on a 1080-pixel-high screen.
    static constexpr Platform::Rgba MessageColor{0.55f, 0.05f, 0.05f, 1.0f};
    static constexpr float MessageFontSize = 28.0f;
    // The focus ring of key and switch play: a thick frame in a deep orange, which no card, slot
    // or sky uses, so that it reads at a glance from arm's length.
    static constexpr Platform::Rgba FocusColor{0.95f, 0.45f, 0.0f, 1.0f};
    static constexpr float FocusThickness = 10.0f; // pixels
    static constexpr float FocusMargin = 8.0f;     // pixels between the target and the frame

    static Platform::ObjectTemplate Scratch();
    static Platform::ObjectTemplate MessageLabel();
    // The QELKeyFocus with its four bars, on the play area, board and reward of `screens`. Last
    // under the canvas, so that it is drawn over the reward too.
    static Platform::ObjectTemplate FocusRing(QELKeyFocusDef screens);
};

} // namespace QEL
