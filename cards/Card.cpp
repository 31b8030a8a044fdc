/*
 * Drives the visible parts of a card, which are scene objects handed over at construction:
 * picture, side masks, tick, caption and level label. A sprite goes to the picture and both masks
 * together, so that switching modes only has to activate or deactivate objects. Picture visibility
 * combines the image's alpha with the active state of image, background and masks, and several
 * methods change just some of these. Captions and labels are laid out from the card's current size
 * and position at the time of the call. Motions are tweens or sequences on the card's object or
 * its tick mask.
 */
#include "cards/Card.h"

#include "layout/Dimensions.h"

#include "media/CardImage.h"
#include "model/ContentLimits.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

namespace QEL
{

using namespace Platform;

Card::Card(const CardDef& parts)
    : _leftMaskImage(parts.leftMaskImage), _leftMask(parts.leftMask), _rightMaskImage(parts.rightMaskImage),
      _rightMask(parts.rightMask), _image(parts.image), _imageBG(parts.imageBG), _tickImage(parts.tickImage),
      _tickMask(parts.tickMask), _text(parts.text), _textBG(parts.textBG), _textLevel(parts.textLevel),
      _textLevelBG(parts.textLevelBG)
{
}

namespace
{

// Does nothing for a null object, so a card built without some part can still be switched.
void SetActive(SceneObject* o, bool active)
{
    if (o != nullptr)
        o->SetActive(active);
}

void SetImageSprite(SceneObject* o, const std::shared_ptr<Sprite>& sp)
{
    if (o == nullptr)
        return;
    if (auto* image = o->GetComponent<Image>())
        image->SetSprite(sp);
}

void SetSize(SceneObject* o, Vec2 size)
{
    if (o != nullptr)
        o->SetSize(size);
}

Vec2 XY(Vec3 v)
{
    return {v.x, v.y};
}

} // namespace

void Card::LoadImage(const IQELPhrase& ph)
{
    SetSprite(GetEngine().GetService<CardImage>().GetSprite(ph.GetImageUrl()));
}

// Takes the sprite the other card is showing, without asking CardImage again; a source without a
// picture clears this one.
void Card::CopyImage(const Card& c)
{
    const Image* image = c._image != nullptr ? c._image->GetComponent<Image>() : nullptr;
    SetSprite(image != nullptr ? image->GetSprite() : nullptr);
}

void Card::SetSprite(const std::shared_ptr<Sprite>& sp)
{
    SetImageSprite(_image, sp);
    SetImageSprite(_leftMaskImage, sp);
    SetImageSprite(_rightMaskImage, sp);

    // The picture is square and follows the card's width whatever the sprite's aspect.
    const float side = Object()->Size().x * 0.9f;
    // Picture, masks and tick share one square so that they overlay exactly: a card 200 wide gives
    // each a side of 180.
    for (SceneObject* o :
         {_image, _leftMaskImage, _rightMaskImage, _tickImage, _leftMask, _rightMask, _tickMask})
        SetSize(o, {side, side});
    // Collapses the tick, so a card given a new picture starts unticked until ShowTick.
    if (_tickMask != nullptr)
        _tickMask->SetLocalScale({0, 0, 0});
    SetActive(_leftMask, false);
    SetActive(_rightMask, false);
}

// Lays the caption out afresh from the card's present geometry. A card 200 wide with a font size
// of 20 gets a background 220 by 80. The overload without arguments only reactivates the
// background, so after the card moves or is resized this one must be called again. Needs both
// _text and _textBG.
void Card::ShowText(const std::string& text)
{
    Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 size = Object()->Size();
    _text->SetFontSize(dims.GetCardTextSize(size));
    const Vec2 at = dims.GetCardTextLocation(XY(Object()->Position()), size);
    _textBG->SetPosition({at.x, at.y, 0});
    _textBG->SetSize({size.x * 1.1f, _text->FontSize() * 4.0f});
    _textBG->SetActive(true);
    _text->SetText(ContentLimits::Caption(text));
}

void Card::ShowText()
{
    SetActive(_textBG, true);
}

void Card::HideText()
{
    SetActive(_textBG, false);
}

// Passes on the caption as the other card holds it, already run through Caption, but sizes and
// places it for this card.
void Card::CopyText(const Card& c)
{
    ShowText(c.GetText());
}

std::string Card::GetText() const
{
    return _text != nullptr ? _text->GetText() : std::string();
}

void Card::ShowLevel(const std::string& level)
{
    Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 size = Object()->Size();
    _textLevelBG->SetActive(true);
    _textLevel->SetFontSize(dims.GetCardLevelTextSize(size));
    const Vec2 at = dims.GetCardLevelTextLocation(XY(Object()->Position()), size);
    _textLevelBG->SetPosition({at.x, at.y, 0});
    _textLevelBG->SetSize({size.x, _textLevel->FontSize() * 2.0f});
    _textLevel->SetText(ContentLimits::Caption("Level " + level));
}

void Card::ShowLevel()
{
    SetActive(_textLevelBG, true);
}

void Card::HideLevel()
{
    SetActive(_textLevelBG, false);
}

// Starts at full width and no height, so the tick unfolds vertically; HideTick instead shrinks it
// along both axes.
void Card::ShowTick(float time, float delay)
{
    _tickMask->SetLocalScale({1, 0, 0});
    Tween::Scale(_tickMask, {1, 1, 1}, time).Delay(delay).Ease(Ease::InSine);
}

void Card::HideTick(float time, float delay)
{
    Tween::Scale(_tickMask, {0, 0, 0}, time).Delay(delay).Ease(Ease::OutSine);
}

// The fade and cut modes of a side switch the same masks here and differ only in the stored _mode.
// The side modes leave the picture's tint alone, so an earlier Cut or HideImage stays in force
// until ShowAll restores it.
void Card::SwitchMode(CardMode mode)
{
    _mode = mode;
    switch (mode)
    {
    case CardMode::ShowAll:
        SetActive(_leftMask, false);
        SetActive(_rightMask, false);
        ShowImage();
        break;
    case CardMode::LeftFade:
    case CardMode::LeftCut:
        SetActive(_leftMask, true);
        SetActive(_rightMask, false);
        break;
    case CardMode::RightFade:
    case CardMode::RightCut:
        SetActive(_leftMask, false);
        SetActive(_rightMask, true);
        break;
    }
}

void Card::Tint(float alpha)
{
    if (auto* image = _image != nullptr ? _image->GetComponent<Image>() : nullptr)
        image->SetColor({1, 1, 1, alpha});
}

// Leaves the masks as they are, so a side shown by SwitchMode remains visible without the whole
// picture; HideImage turns the masks off but keeps the background.
void Card::Cut()
{
    Tint(0.0f);
    SetActive(_imageBG, false);
}

void Card::UnCut()
{
    Tint(1.0f);
    SetActive(_imageBG, true);
}

void Card::HideImage()
{
    Tint(0.0f);
    SetActive(_leftMask, false);
    SetActive(_rightMask, false);
}

void Card::ShowImage()
{
    Tint(1.0f);
    SetActive(_image, true);
    SetActive(_imageBG, true);
    SetActive(_leftMask, false);
    SetActive(_rightMask, false);
}

// Animates the alpha only: an inactive image or a background removed by Cut stays that way, unlike
// with ShowImage.
void Card::RevealImage(float time, float delay)
{
    Tween::Value(Object(), 0.0f, 1.0f, time, [this](float a) { Tint(a); }).Delay(delay).Ease(Ease::InOutCirc);
}

void Card::RotateY(float angle, float time, float delay)
{
    Tween::Rotate(Object(), {0, angle, 0}, time).Delay(delay).Ease(Ease::InOutCirc);
}

void Card::Hide()
{
    Object()->SetActive(false);
}

void Card::Show()
{
    Object()->SetActive(true);
}

// Takes effect at once, with no tween.
void Card::Fade()
{
    Hide();
}

// Both draws are positive and the second is negated, so the card tips to one side and then the
// other: 5 and 7 give 5 degrees, then -7.
void Card::Wiggle(float delay)
{
    Random random;
    const auto a = static_cast<float>(random.Range(3, 9));
    const auto b = static_cast<float>(random.Range(3, 9));
    Sequence::Create(Object())
        .AppendInterval(delay)
        .Append(Tween::Rotate(Object(), {0, 0, a}, 0.15f))
        .Append(Tween::Rotate(Object(), {0, 0, -b}, 0.15f).Loops(-1, LoopType::PingPong));
}

void Card::Shake(float delay, float time, float speed)
{
    Random random;
    // The draws are independent and may have either sign, so both tilts can fall on the same side:
    // 6 and -6 at speed 1 give 6 degrees twice. Here speed scales the angle, not the duration.
    const auto a = static_cast<float>(random.Range(-12, 12));
    const auto b = static_cast<float>(random.Range(-12, 12));
    const float step = time / 3.0f;
    Sequence::Create(Object())
        .AppendInterval(delay)
        .Append(Tween::Rotate(Object(), {0, 0, a * speed}, step).Ease(Ease::InBounce))
        .Append(Tween::Rotate(Object(), {0, 0, -b * speed}, step).Ease(Ease::InBounce))
        .Append(Tween::Rotate(Object(), {0, 0, 0}, step).Ease(Ease::OutSine));
}

// Stretches only the height, to 1.2, then 0.9, then back to 1, each taking a third of the time:
// 0.6 seconds gives steps of 0.2, after the delay. It ends at scale 1 whatever the scale was
// before.
void Card::PopOutBack(float delay, float time)
{
    const float step = time / 3.0f;
    Sequence::Create(Object())
        .AppendInterval(delay)
        .Append(Tween::Scale(Object(), {1, 1.2f, 1}, step).Ease(Ease::InBounce))
        .Append(Tween::Scale(Object(), {1, 0.9f, 1}, step).Ease(Ease::InBounce))
        .Append(Tween::Scale(Object(), {1, 1, 1}, step).Ease(Ease::OutSine));
}

} // namespace QEL
