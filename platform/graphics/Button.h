#pragma once

#include "platform/core/Component.h"

#include <functional>
#include <vector>

namespace Platform
{

// A clickable rectangle: a press and a release both on this button's rectangle is a click, and
// every listener is called, in the order added. Claims its rectangle for pointer hits, so it needs
// no collider; an image on the same object shows it.
class Button : public Component
{
public:
    void AddClickListener(std::function<void()> listener);
    void RemoveAllClickListeners() { _listeners.clear(); }
    std::size_t ListenerCount() const { return _listeners.size(); }
    // Calls the listeners as a click would (for keys and tests); nothing when not interactable.
    void Click();

    bool interactable = true;
    // Pixels: with a value of zero or more, a release further than this from its press is no click
    // (a swipe that happens to begin and end on a button placed where swipes go).
    float maxTravel = -1.0f;

    bool HitTest(Vec2 screenPoint) const override;
    void OnPointerDown(Vec2 screenPoint) override;
    void OnPointerUp(Vec2 screenPoint) override;

protected:
    void OnDisable() override { _pressed = false; }

private:
    std::vector<std::function<void()>> _listeners;
    bool _pressed = false;
    Vec2 _pressedAt; // screen pixels
};

} // namespace Platform
