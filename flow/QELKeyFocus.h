#pragma once

#include "flow/QELKeyFocusDef.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec2.h"

#include <array>
#include <vector>

namespace Platform
{
class Button;
class SceneObject;
} // namespace Platform

namespace QEL
{

class MovableChargedObject;
class QELGameBoardHelper;
class QELPlayArea;
class QELScratch;

// Play by keys and by one switch: a focus ring over what may be taken now, in a fixed order. On the
// board (a picker too: its options are cards) that is the cards attracted to the current slot (not
// one already on its way there), then
// the speaking figure once the sentence may be sent, then the shown icon buttons; while the reward
// shows, its card (taking it rubs the cover off) and then its done button. Tab, Right and Down move
// the focus on, Shift+Tab, Left and Up back; Space takes the focused target and so does Enter, which
// while the sentence may be sent sends it unless a button has the focus. With the `scan` setting (or
// `alwaysScan`) the focus moves on by itself every `scanInterval` seconds of game time and starts
// again at the first target after each take, so that one switch plays the whole game.
//
// The ring shows only once a key has been pressed, or while scanning: pointer play looks as it did.
// Lives on the ring's object, a child of the canvas drawn after everything it may surround.
class QELKeyFocus : public Platform::Component
{
public:
    struct Target
    {
        enum class Kind
        {
            Card,    // place it (MovableChargedObject::Place)
            Send,    // the speaking figure: send the sentence
            Button,  // click it
            Uncover, // the reward's covered card
        };
        Kind kind = Kind::Card;
        Platform::SceneObject* object = nullptr; // what the ring surrounds
        MovableChargedObject* card = nullptr;    // Kind::Card
        Platform::Button* button = nullptr;      // Kind::Button
    };

    explicit QELKeyFocus(const QELKeyFocusDef& def = {});

    // What may be taken now, in focus order.
    std::vector<Target> Targets() const;
    // The focused target's object, or null when there is nothing to take.
    Platform::SceneObject* Focused() const { return _focused.Get(); }
    bool RingShown() const;

    const std::array<Platform::SceneObject*, 4> _edges; // top, bottom, left, right bars, from the def
    bool alwaysScan = false;                            // scan whatever the settings say

protected:
    // The host's key and switch presses (HostBridge::PressKey) go to this game's input meanwhile.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Move(const std::vector<Target>& targets, int step);
    void Take(const Target& target);
    bool Scanning() const;
    void PlaceRing(const Platform::SceneObject* around);

    // The screens may go before the ring does.
    Platform::Handle<QELPlayArea> _playArea;
    Platform::Handle<QELGameBoardHelper> _board;
    Platform::Handle<QELScratch> _scratch;            // empty: no reward screen
    float _thickness;                                 // pixels
    float _margin;                                    // pixels between the target and the ring
    Platform::Handle<Platform::SceneObject> _focused; // the target's object; not owned
    bool _keyed = false;                              // a key has been pressed: show the ring
    bool _followFirst = true;                         // the focus stays on the first target (see Update)
    float _scanTime = 0.0f;                           // seconds on the current target while scanning
};

} // namespace QEL
