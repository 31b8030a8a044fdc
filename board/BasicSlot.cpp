/*
 * Places, colours and labels one slot, and works out where a card should snap to it. Init takes
 * position and size from Dimensions and passes the size on to the object, its collider and its
 * label. Image, collider and label are each looked up or checked before use, so a slot lacking one
 * skips that step, and GetColor then returns a default Rgba.
 */
#include "board/BasicSlot.h"

#include "layout/Dimensions.h"

#include "cards/CardColor.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"

namespace QEL
{

using namespace Platform;

void BasicSlot::Init(int index, int slotCount)
{
    Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 at = dims.GetSlotLocation(index, slotCount);
    const Vec2 size = dims.GetSlotSize();
    Object()->SetPosition({at.x, at.y, 0});
    Object()->SetSize(size);
    if (auto* collider = GetComponent<BoxCollider2D>())
    {
        collider->SetSize(size);
        collider->SetOffset({0, 0});
    }
    if (_text != nullptr)
    {
        _text->Object()->SetSize(size);
        _text->SetFontSize(0.3f * size.y);
    }
}

void BasicSlot::Activate()
{
    if (auto* image = GetComponent<Image>())
        image->SetColor(CardColor::GetColor(5));
}

Rgba BasicSlot::GetColor() const
{
    const auto* image = GetComponent<Image>();
    return image != nullptr ? image->GetColor() : Rgba{};
}

void BasicSlot::SetColor(int i, Turn turn)
{
    if (auto* image = GetComponent<Image>())
        image->SetColor(CardColor::GetColor(turn == Turn::Left ? i : 4 - i));
}

void BasicSlot::SetText(const std::string& text)
{
    if (_text != nullptr)
        _text->SetText(text);
}

Vec2 BasicSlot::GetSnapPoint() const
{
    // The camera is orthographic and still, so the screen offset is one world offset, found once:
    // every card asks every slot each frame.
    const Vec3 p = Object()->Position();
    // Kept from the first call on, so afterwards only the slot's own movement changes the result.
    if (!_snapOffset)
    {
        const float h = Dimensions::Of(GetEngine()).GetSentenceCardSize().y;
        auto& camera = GetEngine().GetService<Camera>();
        // The added height is 0.5h + 0.16h = 0.66h: a card height of 100 gives 66. It is added in
        // screen space, then converted back to a world offset.
        const Vec2 screen = camera.WorldToScreen(Vec2{p.x, p.y}) + Vec2{0, 0.5f * h + 0.4f * (0.4f * h)};
        const Vec3 world = camera.ScreenToWorld(screen);
        _snapOffset = Vec2{world.x - p.x, world.y - p.y};
    }
    return {p.x + _snapOffset->x, p.y + _snapOffset->y};
}

} // namespace QEL
