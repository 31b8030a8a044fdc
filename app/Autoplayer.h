#pragma once

#include "board/QELFloatingBlocks.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "platform/base/Random.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <string_view>

namespace Platform
{
class SceneObject;
}

namespace QEL
{

class QELSentenceCard;

// Plays the game like a person, in one of four ways. Once the cards have settled it takes an
// attracted card (the correct one where one is attracted, otherwise a random one) and sends the
// sentence as soon as the board is ready; picker options are cards like any other. When the reward
// shows it takes the cover off and presses done.
//
//   Drag: drags the card to its slot's snap point over about half a second, swipes away from the
//         speaker, rubs the reward's cover in strokes.
//   Tap:  taps the card and the speaking figure, holds one still touch on the cover.
//   Keys: Tab until the focus is on what it means to take, then Enter.
//   Scan: waits for the scanning focus to come to it and presses the one switch (Space); the shell
//         turns scanning on.
class Autoplayer : public Platform::Component
{
public:
    enum class Method
    {
        Drag,
        Tap,
        Keys,
        Scan,
    };
    // "drag", "tap", "keys" or "scan"; anything else is Drag.
    static Method ParseMethod(std::string_view name);

    // Set by the shell; held by handle, so that a screen destroyed first stops the player instead
    // of being touched. Play stops once the board is gone.
    Platform::Handle<QELPlayArea> playArea; // a component of the conversation screen
    Platform::Handle<QELFloatingBlocks> board;
    Platform::Handle<QELScratch> scratch; // may be empty: no reward screen
    Platform::Handle<QELKeyFocus> focus;  // needed for Keys and Scan
    Method method = Method::Drag;
    std::uint64_t seed = 1;

    // Seconds the cards get to settle after a draw or an attachment before the next drag.
    static constexpr float SettleTime = 1.2f;
    static constexpr int DragFrames = 30; // about half a second at 60 frames a second
    // Seconds a scanning player waits for the focus before it looks again at what to take.
    static constexpr float ScanPatience = 30.0f;

protected:
    void Start() override;

private:
    Platform::Routine Play();
    // Ends early once the card is destroyed (the screen cleared under the drag).
    Platform::Routine PlaceCard(Platform::Handle<QELSentenceCard> card);
    Platform::Routine Send();
    Platform::Routine Scratch();
    // Keys and Scan: brings the focus to `target` and takes it.
    Platform::Routine Take(Platform::Handle<Platform::SceneObject> target);
    // Tap: a press and a release `frames` frames later, at `at` (pixels).
    Platform::Routine TapAt(Platform::Vec2 at, int frames = 1);

    Platform::Random _random{1}; // seeded apart from the game, so a replay without it draws the same
};

} // namespace QEL
