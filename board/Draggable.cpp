/*
 * Drags by a fixed offset: the press stores pointer minus local position, and Update reapplies
 * that offset each frame until the release, so the grabbed point stays under the pointer.
 */
#include "board/Draggable.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace QEL
{

using namespace Platform;

void Draggable::OnEnable()
{
    // Only the first enabling turns dragging on: an attached card that is hidden and shown again
    // stays where it is.
    if (!_enabledOnce)
        _enable = true;
    _enabledOnce = true;
}

void Draggable::OnPointerDown(Vec2 screenPoint)
{
    if (!_enable)
        return;
    const Vec3 l = Object()->LocalPosition();
    startXPos = screenPoint.x - l.x;
    startYPos = screenPoint.y - l.y;
    dragStartTime = GetEngine().GetClock().RealTimeSinceStartup();
    isDragging = true;
}

void Draggable::OnPointerUp(Vec2 screenPoint)
{
    if (_onDragDone)
    {
        const Vec3 l = Object()->LocalPosition();
        // What is left of the pointer's path that the object did not follow. Pressed at x 130 with
        // the object at 100, startXPos is 30; released at 150, the shift is 20 if the object
        // stayed and 0 if it reached 120.
        const Vec3 shift{screenPoint.x - l.x - startXPos, screenPoint.y - l.y - startYPos, 0};
        _onDragDone(shift, static_cast<float>(GetEngine().GetClock().RealTimeSinceStartup() - dragStartTime));
    }
    isDragging = false;
}

void Draggable::Update()
{
    if (isDragging)
        DragObject();
}

void Draggable::DragObject()
{
    if (!_enable)
        return;
    const Vec2 m = GetEngine().GetInput().PointerPosition();
    const Vec3 l = Object()->LocalPosition();
    Object()->SetLocalPosition({m.x - startXPos, m.y - startYPos, l.z});
}

} // namespace QEL
