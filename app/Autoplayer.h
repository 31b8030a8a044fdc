#pragma once

#include "platform/base/Random.h"
#include "platform/core/Component.h"

#include <cstdint>

namespace QEL
{

class QELFloatingBlocks;
class QELPlayArea;
class QELScratch;

// Plays the game like a person, through the primary pointer only: once the cards have settled it
// drags an attracted card (the correct one where one is attracted, otherwise a random one) to its
// slot's snap point over about half a second, and swipes away from the speaker as soon as the
// board is ready. Picker options are cards like any other, so it takes a random one there. When the
// reward shows it rubs the card until the cover is off and presses done.
class Autoplayer : public Platform::Component
{
public:
    QELPlayArea* playArea = nullptr; // set by the shell; a component of the conversation screen
    QELFloatingBlocks* board = nullptr;
    QELScratch* scratch = nullptr; // may be null: no reward screen
    std::uint64_t seed = 1;

    // Seconds the cards get to settle after a draw or an attachment before the next drag.
    static constexpr float SettleTime = 1.2f;
    static constexpr int DragFrames = 30; // about half a second at 60 frames a second

protected:
    void Start() override;

private:
    Platform::Routine Play();
    Platform::Routine Scratch();

    Platform::Random _random{1}; // seeded apart from the game, so a replay without it draws the same
};

} // namespace QEL
