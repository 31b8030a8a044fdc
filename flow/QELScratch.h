#pragma once

#include "flow/QELScratchDef.h"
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
// and hides it again. Laid out from Dimensions when first enabled. Its template makes the parts and
// hands them over in a QELScratchDef.
class QELScratch : public Platform::Component
{
public:
    // Frames of rubbing after which a release takes the cover off.
    static constexpr int ScratchedAfter = 20;

    explicit QELScratch(const QELScratchDef& parts = {});

    // Covers the card again, hides the done button and starts a fresh count; one click listener.
    void Show();
    // Takes the cover off at once, as enough rubbing does: a key's way to scratch.
    void Uncover();
    bool IsScratched() const { return _scratched; }
    int StampedFrames() const { return _stamped; }

    std::function<void()> OnScratchDone;

    // From the def.
    Platform::SceneObject* const _frontImage; // carries the ScratchCover, over _innerCard
    Platform::SceneObject* const _doneButton; // carries a Button
    Platform::SceneObject* const _innerCard;
    Platform::SceneObject* const _initScratch; // where the first mark is, at the card's lower left
    Platform::Text* const _topText;
    Platform::Text* const _botttomText;
    Platform::Text* const _messageText;
    const float _stampRadius; // pixels on a 2400-pixel-wide screen; scaled with the card

protected:
    void OnEnable() override;
    void Update() override;
    // The card, its texts and the done button laid out again for the new screen; what is rubbed stays.
    void OnScreenResized() override
    {
        if (_laidOut)
            Layout();
    }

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
