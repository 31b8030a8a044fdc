/*
 * Turns a press followed by a release into at most one round of listener calls. OnPointerDown
 * records the press, OnPointerUp judges the release against it, and Click() checks the button's
 * state once more before a listener runs.
 */
#include "platform/graphics/Button.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <cmath>

namespace Platform
{

void Button::AddClickListener(std::function<void()> listener)
{
    if (listener)
        _listeners.push_back(std::move(listener));
}

void Button::Click()
{
    if (!interactable || !IsActiveAndEnabled())
        return;
    // A listener may add listeners or destroy the button: call a copy.
    std::vector<std::function<void()>> listeners = _listeners;
    for (const auto& listener : listeners)
        listener();
}

bool Button::HitTest(Vec2 screenPoint) const
{
    Affine3 toLocal;
    if (!Object()->LocalToWorld().Inverse(toLocal))
        return false;
    Vec3 world = GetEngine().GetService<Camera>().ScreenToWorld(screenPoint);
    // Moved onto the object's own depth before the inverse map: on a turned object, a different z
    // would shift the local x and y.
    world.z = Object()->Position().z;
    Vec3 local = toLocal.TransformPoint(world);
    Vec2 half = Object()->Size() * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

void Button::OnPointerDown(Vec2 screenPoint)
{
    _pressed = interactable;
    _pressedAt = screenPoint;
}

void Button::OnPointerUp(Vec2 screenPoint)
{
    const Vec2 travel = screenPoint - _pressedAt;
    // Compared as squares, limit included: with maxTravel 10, a travel of (6, 8) gives 100 <= 100
    // and still clicks.
    const bool still = maxTravel < 0.0f || travel.x * travel.x + travel.y * travel.y <= maxTravel * maxTravel;
    bool click = _pressed && still && HitTest(screenPoint);
    // Cleared before Click(), since the button may be gone once a listener has run.
    _pressed = false;
    if (click)
        Click();
}

} // namespace Platform
