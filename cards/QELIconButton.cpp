/*
 * Sizes a square icon button from the screen dimensions and runs its action in one of two ways. A
 * plain button hands the action to the Button as a click listener; a guarded one keeps it and lets
 * Update time the press frame by frame, with the ring showing the progress.
 */
#include "cards/QELIconButton.h"

#include "layout/Dimensions.h"

#include "cards/HoldRing.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Resources.h"

#include <algorithm>
#include <cassert>

namespace QEL
{

void QELIconButton::OnEnable()
{
    // Sized on the first enabling only; later size changes come through OnScreenResized.
    if (_wasEnabled)
    {
        return;
    }
    _wasEnabled = true;
    assert(_icon && "the template sets the icon object");
    // The icon object is the button's face and its hit rectangle.
    const Platform::Vec2 side = Dimensions::Of(GetEngine()).GetIconButtonSize();
    Object()->SetSize(side);
    _icon->SetSize(side);
}

void QELIconButton::OnScreenResized()
{
    const Platform::Vec2 side = Dimensions::Of(GetEngine()).GetIconButtonSize();
    Object()->SetSize(side);
    _icon->SetSize(side);
}

Platform::Button* QELIconButton::GetButton() const
{
    return _icon->GetComponent<Platform::Button>();
}

void QELIconButton::SetIcon(const std::string& s)
{
    if (auto* image = _icon->GetComponent<Platform::Image>())
    {
        image->SetSprite(GetEngine().GetService<Platform::Resources>().LoadSprite(s));
    }
}

void QELIconButton::SetPosition(Platform::Vec2 pos)
{
    Object()->SetPosition({pos.x, pos.y, 0.0f});
}

void QELIconButton::SetAction(std::function<void()> action, float hold)
{
    holdSeconds = hold;
    if (hold <= 0.0f)
    {
        GetButton()->AddClickListener(std::move(action));
        return;
    }
    // Stored for guarded buttons only, so an empty _action makes Update return at once for plain
    // ones.
    _action = std::move(action);
    // The ring goes round the icon, a little larger, drawn over it.
    Platform::SceneObject* ring = Object()->GetScene().CreateObject("Hold Ring", _icon);
    const Platform::Vec2 side = _icon->Size();
    ring->SetSize(side * 1.25f);
    _ring = &ring->AddComponent<HoldRing>();
}

float QELIconButton::HoldFill() const
{
    // Once the action has fired the ring empties, even while the press goes on. Before that, 0.5 s
    // held of 2 s gives 0.25.
    if (holdSeconds <= 0.0f || _fired)
        return 0.0f;
    return std::min(1.0f, _held / holdSeconds);
}

void QELIconButton::Update()
{
    if (holdSeconds <= 0.0f || !_action)
        return;
    const Platform::Input& input = GetEngine().GetInput();
    Platform::Button* button = GetButton();
    // The press must have begun on the icon and the pointer must still be over it; sliding off
    // resets the held time to 0.
    const bool on = input.PointerHeld() && input.PressedObject() == _icon && button != nullptr &&
                    button->HitTest(input.PointerPosition());
    // Only letting go clears _fired, so one long press, even one that slides off and back on, acts
    // once.
    if (!input.PointerHeld())
        _fired = false;
    if (!on)
        _held = 0.0f;
    else if (!_fired)
    {
        _held += GetEngine().GetClock().FrameTime();
        if (_held >= holdSeconds)
        {
            // The state is settled before the action runs, so the action sees a press that has
            // already fired.
            _fired = true;
            _held = 0.0f;
            _action();
        }
    }
    if (_ring != nullptr)
        _ring->fill = HoldFill();
}

} // namespace QEL
