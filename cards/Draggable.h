#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <functional>

namespace QEL
{

// Lets the player move its object with the pointer (one local unit per screen pixel, so the object
// lives under the canvas) and reports every release. Presses come through the object's collider.
class Draggable : public Platform::Component
{
public:
    // (shift in pixels of the object against the pointer since the press, seconds held)
    using DragDoneHandler = std::function<void(Platform::Vec3 shift, float time)>;

    static constexpr float TapTime = 0.3f;      // seconds
    static constexpr float TapDistance = 20.0f; // pixels

    bool Enable() const { return _enable; }
    void SetEnabled(bool en) { _enable = en; }
    bool IsDragging() const { return isDragging; }
    // The last release ended a tap: within TapTime of its press and TapDistance of where it began.
    bool LastReleaseWasTap() const { return _tap; }
    // Moves the object to the pointer, keeping the grab offset; nothing while not enabled.
    void DragObject();
    const DragDoneHandler& OnDragDone() const { return _onDragDone; }
    void SetOnDragDone(DragDoneHandler handler) { _onDragDone = std::move(handler); }

    // A card in play takes a press before one that cannot be moved, drawn over it (a placed card).
    PressPriority GetPressPriority() const override
    {
        return _enable ? PressPriority::Grabs : PressPriority::GivesWay;
    }
    void OnPointerDown(Platform::Vec2 screenPoint) override;
    void OnPointerUp(Platform::Vec2 screenPoint) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float startXPos = 0.0f; // pixels: pointer minus local position at the press
    float startYPos = 0.0f;
    bool isDragging = false;
    DragDoneHandler _onDragDone;
    bool _enable = true;
    bool _enabledOnce = false;
    double dragStartTime = 0.0; // real seconds since start-up, at the press
    Platform::Vec2 _pressPoint; // pixels
    bool _tap = false;
};

} // namespace QEL
