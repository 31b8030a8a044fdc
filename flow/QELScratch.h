#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

#include <functional>

namespace Platform
{
class SceneObject;
class Text;
} // namespace Platform

namespace QEL
{

// The reward screen: a card under a cover that the player rubs off with the finger, under the line
// "You got all correct!". Once the rubbing has gone on for more than ScratchedAfter frames in all,
// the cover goes and the done button shows; its click raises OnScratchDone. The caller shows it
// and hides it again. Laid out from Dimensions when first enabled.
class QELScratch : public Platform::Component
{
public:
    // Frames of rubbing after which a release takes the cover off.
    static constexpr int ScratchedAfter = 20;

    // Covers the card again, hides the done button and starts a fresh count; one click listener.
    void Show();
    // Takes the cover off at once, as enough rubbing does: a key's way to scratch.
    void Uncover();
    bool IsScratched() const { return _scratched; }
    int StampedFrames() const { return _stamped; }

    std::function<void()> OnScratchDone;

    // Set in the scene.
    Platform::SceneObject* _frontImage = nullptr; // carries the ScratchCover, over _innerCard
    Platform::SceneObject* _doneButton = nullptr; // carries a Button
    Platform::SceneObject* _innerCard = nullptr;
    Platform::SceneObject* _initScratch = nullptr; // where the first mark is, at the card's lower left
    Platform::Text* _topText = nullptr;
    Platform::Text* _botttomText = nullptr;
    Platform::Text* _messageText = nullptr;
    float _stampRadius = 60.0f; // pixels on a 2400-pixel-wide screen; scaled with the card

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Layout();
    float Radius() const; // pixels

    bool _laidOut = false;
    bool _pressed = false;
    bool _scratched = false;
    int _stamped = 0;     // frames stamped since Show (or since the layout)
    Platform::Vec2 _last; // the pointer's screen point at the last stamp, pixels
};

} // namespace QEL
