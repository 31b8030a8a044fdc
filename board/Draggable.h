#pragma once

#include "platform/core/Component.h"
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

    bool Enable() const { return _enable; }
    void SetEnabled(bool en) { _enable = en; }
    bool IsDragging() const { return isDragging; }
    // Moves the object to the pointer, keeping the grab offset; nothing while not enabled.
    void DragObject();
    const DragDoneHandler& OnDragDone() const { return _onDragDone; }
    void SetOnDragDone(DragDoneHandler handler) { _onDragDone = std::move(handler); }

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
};

} // namespace QEL
