#pragma once

#include "platform/core/ObjectTemplate.h"
#include "platform/core/Vec2.h"

namespace QEL
{

class Card;

// The sentence card as the scene holds it: a QELSentenceCard with its Card visual and connector,
// a box collider, a Rigidbody2D, its attraction body (MovableChargedObject) and a Draggable, with
// the tuned values below. Instantiate it under the canvas.
class SentenceCardTemplate
{
public:
    // The float phase pushes with up to 1000 for a second against the law's drag of 10: a mass of
    // 100 kg makes that a bob of at most about 1 world unit (1000 / (100 * 10) per second), so a card
    // rises or sinks visibly without carrying its level caption over the top wall. (60 kg bobbed up
    // to 1.7 and pushed a high card's caption off the screen.)
    static constexpr float Mass = 100.0f; // kilograms
    // Cards float: the slots' water is below them and gravity would only pile them onto the rail.
    static constexpr float GravityScale = 0.0f;
    // Two cards 2 apart push with 25 * 25 / 4 = 156, a drift of 156 / (100 * 10) = 0.16 world units
    // (17 pixels) a second that fades as they part: the board keeps moving gently without cards
    // racing into the walls. Above 1, so that a card pushed out sideways below the short side walls
    // is put back on the screen instead of being lost.
    static constexpr float Charge = 25.0f;

    static Platform::ObjectTemplate Make();
    // The card visual of `size` pixels (picture, captions, masks, tick) as a child "Card" of
    // `parent`: the face of the sentence card and the whole of a plain card.
    static Card& Face(Platform::SceneObject& parent, Platform::Vec2 size);
};

} // namespace QEL
