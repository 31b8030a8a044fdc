#pragma once

#include "platform/core/ObjectTemplate.h"
#include "platform/graphics/ParticleEffect.h"

namespace QEL
{

class QELApplause;
class QELSpawner;

// The object templates of the board with their tuned values: one slot, the slot rail with its water
// band, a plain card, the effects (bubbles and confetti) and the board itself (a QELSpawner with
// its seven templates next to the QELFloatingBlocks). Instantiate them under the canvas.
class BoardTemplates
{
public:
    // A slot of 2 card widths by 0.4 card heights (about 3.4 x 0.8 world units on a 2400 x 1080
    // screen) in water of 200 kg per square world unit: 100 kg, the mass the rail gives a slot once
    // a card is welded on, floats it about a fifth under, so an attachment does not make it bob.
    static constexpr float SlotMass = 100.0f; // kilograms
    // No drag of its own: the water's drag (of a body wholly under the surface) calms the row after
    // the push, and a slot that only dips into it keeps most of the drive's speed, so the row still
    // accelerates as it leaves (with a drag of 1 it stalled at about 6 units a second).
    static constexpr float SlotDrag = 0.0f; // 1/s
    // The slots repel the cards only weakly: the pull of their own slot is the card's target.
    static constexpr float SlotCharge = 1.0f;
    // The drive's target speed in world units per second: with the smoothing time of 100 s the row
    // gains about this speed every second, so it leaves a 22-unit-wide screen in about 2.5 s and
    // is well off it when the turn's 4 s are over. (The default of 5000 would reach the physics
    // speed limit in the first tenth of a second: the slots would vanish rather than drive away.)
    static constexpr float DriveVelocity = 8.0f;
    static constexpr float DriveSmoothing = 100.0f; // seconds
    static constexpr float WaterDrag = 2.0f;        // 1/s, for a body wholly under the surface

    static Platform::ObjectTemplate Slot();
    static Platform::ObjectTemplate Slots();
    static Platform::ObjectTemplate PlainCard();
    // The effects manager and its four effects (the camera shake is not used by the board).
    static Platform::ObjectTemplate Effects();
    // The rising bubbles (also the trail) and the confetti burst of those effects; neither plays on
    // awake.
    static Platform::ParticleEffect::Settings BubbleSettings();
    static Platform::ParticleEffect::Settings ConfettiSettings();
    // Fills the spawner's seven templates.
    static void Fill(QELSpawner& spawner);
    // The board's object: spawner and floating-blocks board, praising through `applause`.
    static Platform::ObjectTemplate Board(QELApplause* applause);
};

} // namespace QEL
