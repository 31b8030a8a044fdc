/*
 * A press records its point, its time and the grab offset, and each frame until the release puts
 * the object at the pointer minus that offset. The release then decides whether it was a tap and
 * calls the handler, if one is set. Disabling stops the movement but not the reports.
 */
#include "cards/Draggable.h"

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
    _pressPoint = screenPoint;
    dragStartTime = GetEngine().GetClock().RealTimeSinceStartup();
    if (!_enable)
        return;
    const Vec3 l = Object()->LocalPosition();
    startXPos = screenPoint.x - l.x;
    startYPos = screenPoint.y - l.y;
    isDragging = true;
}

void Draggable::OnPointerUp(Vec2 screenPoint)
{
    const auto held = static_cast<float>(GetEngine().GetClock().RealTimeSinceStartup() - dragStartTime);
    const Vec2 travel = screenPoint - _pressPoint;
    // Squared lengths avoid a root: a travel of (12, 16) gives 400, exactly the limit, and still
    // counts.
    _tap = held <= TapTime + 1e-4f && travel.x * travel.x + travel.y * travel.y <= TapDistance * TapDistance;
    if (_onDragDone)
    {
        const Vec3 l = Object()->LocalPosition();
        const Vec3 shift{screenPoint.x - l.x - startXPos, screenPoint.y - l.y - startYPos, 0};
        _onDragDone(shift, held);
    }
    // Cleared after the handler, which therefore still sees the drag as under way.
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
