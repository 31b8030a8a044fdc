/*
 * Pairs a shared picture with a pixels-per-unit scale and derives world size by division: 200
 * pixels at 100 per unit measure 2 units.
 */
#include "platform/graphics/Sprite.h"

#include "platform/graphics/Picture.h"

namespace Platform
{

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Picture> picture, float pixelsPerUnit)
{
    if (picture == nullptr)
        return nullptr;
    return std::make_shared<Sprite>(std::move(picture), pixelsPerUnit);
}

// A zero, negative or NaN scale falls back to 100, so SizeInUnits() never divides by zero.
Sprite::Sprite(std::shared_ptr<const Picture> picture, float pixelsPerUnit)
    : _picture(std::move(picture)), _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f)
{
}

int Sprite::Width() const
{
    return _picture->Width();
}

int Sprite::Height() const
{
    return _picture->Height();
}

Vec2 Sprite::SizeInUnits() const
{
    return {static_cast<float>(Width()) / _pixelsPerUnit, static_cast<float>(Height()) / _pixelsPerUnit};
}

} // namespace Platform
