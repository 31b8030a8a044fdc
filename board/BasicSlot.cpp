#include "board/BasicSlot.h"

#include "layout/Dimensions.h"

#include "board/BasicSlots.h"
#include "cards/CardColor.h"
#include "platform/base/Utf8.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace QEL
{

using namespace Platform;

namespace
{

// Pixels: the caption at the captionScale setting's multiple of its default size, less where the slot
// would not hold it so (never below the default, nor below the smallest caption a player has to read):
// about half an em a letter, a whole one for the wide scripts, wrapped at the slot's width, its lines
// 1.2 sizes apart.
float CaptionSize(std::string_view text, Vec2 slot, float scale)
{
    const float plain = std::max(0.3f * slot.y, Dimensions::MinCaptionSize);
    float ems = 0.0f;
    for (size_t i = 0; i < text.size();)
    {
        const Utf8::Decoded d = Utf8::DecodeAt(text.substr(i));
        i += std::max<size_t>(d.length, 1);
        ems += d.character >= 0x2E80 ? 1.0f : 0.55f;
    }
    float size = plain * scale;
    for (; size > plain; size = std::max(plain, 0.9f * size))
    {
        const float lines = std::max(1.0f, std::ceil(ems * size / (0.95f * slot.x)));
        if (lines * 1.2f * size <= 0.95f * slot.y)
            break;
    }
    return size;
}

} // namespace

void BasicSlot::Init(int index, int slotCount)
{
    Init(index, slotCount, false);
}

void BasicSlot::Init(int index, int slotCount, bool rightToLeft)
{
    Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 at = dims.GetSlotLocation(index, slotCount, rightToLeft);
    const Vec2 size = dims.GetSlotSize(slotCount);
    _scale = dims.GetSentenceScale(slotCount);
    _snapOffset.reset();
    Object()->SetPosition({at.x, at.y, 0});
    Object()->SetSize(size);
    if (auto* collider = GetComponent<BoxCollider2D>())
    {
        collider->SetSize(size);
        collider->SetOffset({0, 0});
    }
    // A smaller slot displaces less water: its mass shrinks with its area so that it floats as high.
    if (auto* body = GetComponent<Rigidbody2D>())
        body->SetMass(BasicSlots::SlotMass * _scale * _scale);
    if (_text != nullptr)
    {
        _text->Object()->SetSize(size);
        _text->SetFontSize(CaptionSize(_text->GetText(), size, dims.CaptionScale()));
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
    if (_text == nullptr)
        return;
    _text->SetText(text);
    _text->SetFontSize(CaptionSize(text, Object()->Size(), Dimensions::Of(GetEngine()).CaptionScale()));
}

Vec2 BasicSlot::GetSnapPoint() const
{
    // The camera is orthographic and still, so the screen offset is one world offset, found once:
    // every card asks every slot each frame.
    const Vec3 p = Object()->Position();
    if (!_snapOffset)
    {
        const float h = _scale * Dimensions::Of(GetEngine()).GetSentenceCardSize().y;
        auto& camera = GetEngine().GetService<Camera>();
        const Vec2 screen = camera.WorldToScreen(Vec2{p.x, p.y}) + Vec2{0, 0.5f * h + 0.4f * (0.4f * h)};
        const Vec3 world = camera.ScreenToWorld(screen);
        _snapOffset = Vec2{world.x - p.x, world.y - p.y};
    }
    return {p.x + _snapOffset->x, p.y + _snapOffset->y};
}

} // namespace QEL
