/*
 * Sizes a square icon button once from the sentence card width and passes picture, position and
 * click access on to the engine objects. `_icon` must be set before any of this except
 * SetPosition.
 */
#include "cards/QELIconButton.h"

#include "layout/Dimensions.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Resources.h"

#include <cassert>

namespace QEL
{

void QELIconButton::OnEnable()
{
    // Enabling can happen repeatedly; the flag keeps a size given later from being overwritten.
    if (_wasEnabled)
    {
        return;
    }
    _wasEnabled = true;
    assert(_icon && "the template sets the icon object");
    // A square of 0.4 card widths; the icon object is the button's face and its hit rectangle.
    const float side = 0.4f * Dimensions::Of(GetEngine()).GetSentenceCardSize().x;
    // With cards 200 wide, both objects become 80 by 80.
    Object()->SetSize({side, side});
    _icon->SetSize({side, side});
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

} // namespace QEL
