#pragma once

#include "platform/core/ObjectTemplate.h"

namespace QEL
{

// The sentence card as the scene holds it: a QELSentenceCard with its Card visual and connector,
// a box collider, a Rigidbody2D, its attraction body (MovableChargedObject) and a Draggable, with
// the tuned values below. Instantiate it under the canvas.
class SentenceCardTemplate
{
public:
    // The float phase pushes with up to 1000 for a second against the law's drag of 10: a mass of
    // 60 kg makes that a bob of at most about 1.7 world units (1000 / (60 * 10) per second), so a
    // card spawned above the slots rises or sinks visibly without reaching the top wall at speed.
    static constexpr float Mass = 60.0f; // kilograms
    // Cards float: the slots' water is below them and gravity would only pile them onto the rail.
    static constexpr float GravityScale = 0.0f;
    // Two cards 2 apart push with 20 * 20 / 4 = 100, a drift of 100 / (60 * 10) = 0.17 world units
    // (18 pixels) a second that fades as they part: the board keeps moving gently without cards
    // racing into the walls. Above 1, so that a card pushed out sideways below the short side walls
    // is put back on the screen instead of being lost.
    static constexpr float Charge = 20.0f;

    static Platform::ObjectTemplate Make();
};

} // namespace QEL
