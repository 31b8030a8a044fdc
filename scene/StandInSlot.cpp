/*
 * Provides a fixed slot whose state lives in its objects: the colour in the Image, the text in a
 * child label found by name. Template builds the parts, and Init then places and sizes them for
 * one position in a row. The methods use the Image and the label's Text without a null check, so a
 * slot has to come from Template.
 */
#include "scene/StandInSlot.h"

#include "layout/Dimensions.h"

#include "cards/CardColor.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"

namespace QEL
{

using namespace Platform;

ObjectTemplate StandInSlot::Template()
{
    return [](SceneObject& root) {
        root.SetName("Slot");
        root.AddComponent<Image>();
        root.AddComponent<BoxCollider2D>(BoxCollider2DDef{.isTrigger = true});
        root.AddComponent<StandInSlot>();
        SceneObject* label = root.GetScene().CreateObject("SlotText", &root);
        label->AddComponent<Text>().SetColor({0.13f, 0.18f, 0.26f, 1});
    };
}

// Collider and label are resized along with the object, as each holds its own size. The font
// follows the slot's height: 100 gives 40.
void StandInSlot::Init(int index, int total)
{
    Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 at = dims.GetSlotLocation(index, total);
    Object()->SetPosition({at.x, at.y, 0});
    Object()->SetSize(dims.GetSlotSize());
    if (auto* collider = GetComponent<BoxCollider2D>())
        collider->SetSize(dims.GetSlotSize());
    if (SceneObject* label = Object()->FindChild("SlotText"))
    {
        label->SetSize(dims.GetSlotSize());
        label->GetComponent<Text>()->SetFontSize(dims.GetSlotSize().y * 0.4f);
    }
}

void StandInSlot::Activate()
{
    GetComponent<Image>()->SetColor(CardColor::GetColor(5));
}

Rgba StandInSlot::GetColor() const
{
    return GetComponent<Image>()->GetColor();
}

// Right mirrors the index around 4: 0 becomes 4, 4 becomes 0, and 5 becomes -1. Left passes it on
// unchanged.
void StandInSlot::SetColor(int i, Turn turn)
{
    // Counted from the side's own edge, as the slot rail does: a long Right row asks for negative
    // indices, which the palette maps to its first colour.
    GetComponent<Image>()->SetColor(CardColor::GetColor(turn == Turn::Left ? i : 4 - i));
}

void StandInSlot::SetText(const std::string& text)
{
    if (SceneObject* label = Object()->FindChild("SlotText"))
        label->GetComponent<Text>()->SetText(text);
}

Vec2 StandInSlot::GetSnapPoint() const
{
    const Vec3 p = Object()->Position();
    return {p.x, p.y};
}

} // namespace QEL
