/*
 * Runs one picture card's face: it sizes and fills the parts it was given, swaps picture and
 * captions, and starts the tweens that move them. Sprites from the image store or another card
 * reach the face through SetSprite, which refits the parts and clears tick and masks; ShowMissing
 * then decides whether the large caption stands in. While a picture is owed, Update keeps asking
 * the store for it. Layout reads the object's current size and position, so both have to be set
 * before a picture or caption.
 */
#include "cards/Card.h"

#include "layout/Dimensions.h"

#include "media/CardImage.h"
#include "model/ContentLimits.h"
#include "platform/base/Random.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

#include <algorithm>

namespace QEL
{

using namespace Platform;

Card::Card(const CardDef& parts)
    : _leftMaskImage(parts.leftMaskImage), _leftMask(parts.leftMask), _rightMaskImage(parts.rightMaskImage),
      _rightMask(parts.rightMask), _image(parts.image), _imageBG(parts.imageBG), _tickImage(parts.tickImage),
      _tickMask(parts.tickMask), _text(parts.text), _textBG(parts.textBG), _textLevel(parts.textLevel),
      _textLevelBG(parts.textLevelBG), _faceCaption(parts.faceCaption)
{
    if (_faceCaption != nullptr)
        _faceCaption->Object()->SetActive(false);
}

namespace
{

// The helpers here skip a null part, because the fields of a CardDef default to null.
void SetActive(SceneObject* o, bool active)
{
    if (o != nullptr)
        o->SetActive(active);
}

// A null sprite is passed on as well, which takes the old picture off the part.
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
    const std::string url = ph.GetImageUrl();
    std::shared_ptr<Sprite> sprite = GetEngine().GetService<CardImage>().GetSprite(url);
    SetSprite(sprite);
    // Offline or not yet downloaded: a blank face would say nothing, so the caption stands in.
    ShowMissing(sprite == nullptr, ph.GetText().value_or(""));
    // An empty url leaves nothing to ask for, so Update stays idle although the caption is
    // showing.
    _missingUrl = sprite == nullptr && !url.empty() ? url : "";
    _retryWait = RetryEvery;
    _nextAsk = GetEngine().GetClock().Time() + _retryWait;
}

void Card::ShowMissing(bool missing, const std::string& caption)
{
    // Recorded before the null check, so PictureMissing answers correctly on a card without a
    // caption part.
    _missing = missing;
    if (_faceCaption == nullptr)
        return;
    _faceCaption->Object()->SetActive(missing);
    if (!missing)
        return;
    const Vec2 size = Object()->Size();
    _faceCaption->Object()->SetSize({0.9f * size.x, 0.9f * size.x});
    // Large, yet small enough that its longest word fits the face's width (a glyph is about 0.55 em wide)
    // instead of breaking inside it.
    const std::string text = ContentLimits::Caption(caption);
    // Starting at 1 keeps the division below defined when the caption is empty.
    std::size_t longest = 1;
    std::size_t run = 0;
    for (const char c : text)
    {
        // Counts UTF-8 characters, not bytes: continuation bytes (10xxxxxx) add nothing, so an
        // accented letter of two bytes counts once. A space starts the next word.
        run = c == ' ' ? 0 : run + ((static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0);
        longest = std::max(longest, run);
    }
    // On a 200 by 300 card, a longest word of 5 letters allows 180 / 2.75 = 65, so the height
    // limit of 48 wins; one of 10 letters brings the size down to about 32.7.
    _faceCaption->SetFontSize(
        std::min(0.16f * size.y, 0.9f * size.x / (0.55f * static_cast<float>(longest))));
    _faceCaption->SetText(text);
}

void Card::Update()
{
    if (_missingUrl.empty() || GetEngine().GetClock().Time() < _nextAsk)
        return;
    // The next ask is scheduled before this one is made, so a miss needs no further handling. Asks
    // fall about 1, 3, 7, 15 and 31 s after LoadImage, then 16 s apart.
    _retryWait = std::min(2.0f * _retryWait, RetryAtMost);
    _nextAsk = GetEngine().GetClock().Time() + _retryWait;
    if (std::shared_ptr<Sprite> sprite = GetEngine().GetService<CardImage>().GetSprite(_missingUrl))
    {
        SetSprite(sprite);
        ShowMissing(false, "");
        // An empty url ends the asking.
        _missingUrl.clear();
    }
}

void Card::CopyImage(const Card& c)
{
    const Image* image = c._image != nullptr ? c._image->GetComponent<Image>() : nullptr;
    SetSprite(image != nullptr ? image->GetSprite() : nullptr);
    ShowMissing(c._missing, c._faceCaption != nullptr ? c._faceCaption->GetText() : "");
    // With the url copied, this card asks for the picture itself and does not depend on the other
    // card getting it.
    _missingUrl = c._missingUrl;
}

// The masks' pictures get the same sprite as the whole one, so a half shown through a mask matches
// it. The tick is hidden by zero scale, the masks by deactivation.
void Card::SetSprite(const std::shared_ptr<Sprite>& sp)
{
    SetImageSprite(_image, sp);
    SetImageSprite(_leftMaskImage, sp);
    SetImageSprite(_rightMaskImage, sp);
    FitFace();
    if (_tickMask != nullptr)
        _tickMask->SetLocalScale({0, 0, 0});
    SetActive(_leftMask, false);
    SetActive(_rightMask, false);
}

void Card::FitFace()
{
    // The face follows the card's size (a long sentence's cards are smaller); the picture is square and
    // follows the card's width whatever the sprite's aspect.
    SetSize(_imageBG, Object()->Size());
    const float side = Object()->Size().x * PictureShare;
    for (SceneObject* o :
         {_image, _leftMaskImage, _rightMaskImage, _tickImage, _leftMask, _rightMask, _tickMask})
        SetSize(o, {side, side});
    // The picture stands a twentieth of a sentence card above the centre; a smaller card (a long
    // sentence's) keeps it as far up in proportion, so that it stays on the face.
    const float cardH = Dimensions::Of(GetEngine()).GetSentenceCardSize().y;
    // A card 200 high has its picture raised by 10. The mask pictures and the tick picture are not
    // moved here: they are children of the masks and follow them.
    const float h = Object()->Size().y;
    if (h < cardH)
        for (SceneObject* o : {_image, _leftMask, _rightMask, _tickMask})
            if (o != nullptr)
                o->SetLocalPosition({0, 0.05f * h, 0});
}

// The captions are placed from the card's current position, so a card that also moves has to be
// moved before this call. The new size is stored first because FitFace and ShowMissing read it
// back from the object.
void Card::Fit(Vec2 size)
{
    Object()->SetSize(size);
    FitFace();
    // Run again with its own text, since the large caption's font size depends on the card's size.
    if (_missing && _faceCaption != nullptr)
        ShowMissing(true, _faceCaption->GetText());
    // The captions keep their texts and whether they show; only their sizes and places follow.
    Dimensions& dims = Dimensions::Of(GetEngine());
    if (_text != nullptr && _textBG != nullptr)
    {
        _text->SetFontSize(dims.GetCardTextSize(size));
        const Vec2 at = dims.GetCardTextLocation(XY(Object()->Position()), size);
        _textBG->SetPosition({at.x, at.y, 0});
        _textBG->SetSize({size.x * 1.1f, _text->FontSize() * 4.0f});
    }
    if (_textLevel != nullptr && _textLevelBG != nullptr)
    {
        _textLevel->SetFontSize(dims.GetCardLevelTextSize(size));
        const Vec2 at = dims.GetCardLevelTextLocation(XY(Object()->Position()), size);
        _textLevelBG->SetPosition({at.x, at.y, 0});
        _textLevelBG->SetSize({size.x, _textLevel->FontSize() * 2.0f});
    }
}

// Needs both caption parts, unlike the overload without text, which only turns an already laid out
// caption back on. The font size is set before the background, whose height is four times it.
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

// Goes through ShowText, so the copied caption is laid out for this card's own size and place, and
// shows even if the other card's is hidden.
void Card::CopyText(const Card& c)
{
    ShowText(c.GetText());
}

std::string Card::GetText() const
{
    return _text != nullptr ? _text->GetText() : std::string();
}

// Needs both level parts. The background is two font sizes high, half the proportion used for the
// caption under the card.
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

// Scale alone decides whether the tick is seen, so it starts flat at full width and HideTick ends
// at zero.
void Card::ShowTick(float time, float delay)
{
    _tickMask->SetLocalScale({1, 0, 0});
    Tween::Scale(_tickMask, {1, 1, 1}, time).Delay(delay).Ease(Ease::InSine);
}

void Card::HideTick(float time, float delay)
{
    Tween::Scale(_tickMask, {0, 0, 0}, time).Delay(delay).Ease(Ease::OutSine);
}

// Fade and cut differ only in the stored mode; here both just pick the half mask. The whole
// picture is left as it is, so to show one half alone call HideImage first: called afterwards, it
// would switch the mask off again.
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

// Changes only the whole picture; the pictures inside the masks keep their colour.
void Card::Tint(float alpha)
{
    if (auto* image = _image != nullptr ? _image->GetComponent<Image>() : nullptr)
        image->SetColor({1, 1, 1, alpha});
}

// Takes away the picture and its background but leaves the masks alone, whereas HideImage keeps
// the background and turns the masks off.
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

// Only the alpha is animated, through Tint; the picture's object must already be active for the
// fade to be seen.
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

void Card::Fade()
{
    Hide();
}

// The two angles are drawn separately, so the swing may be lopsided: with a = 5 and b = 7 the card
// tilts to 5 degrees, then rocks between 5 and -7.
void Card::Wiggle(float delay)
{
    Random random = GetEngine().GetService<RandomSource>().Fresh();
    const auto a = static_cast<float>(random.Range(3, 9));
    const auto b = static_cast<float>(random.Range(3, 9));
    Sequence::Create(Object())
        .AppendInterval(delay)
        .Append(Tween::Rotate(Object(), {0, 0, a}, 0.15f))
        .Append(Tween::Rotate(Object(), {0, 0, -b}, 0.15f).Loops(-1, LoopType::PingPong));
}

// Either angle may be negative, so both tilts can lean the same way: a = 6, b = -4 and speed 2
// give 12, then 8 degrees. The last step returns the card upright, delay + time seconds after the
// call.
void Card::Shake(float delay, float time, float speed)
{
    Random random = GetEngine().GetService<RandomSource>().Fresh();
    const auto a = static_cast<float>(random.Range(-12, 12));
    const auto b = static_cast<float>(random.Range(-12, 12));
    const float step = time / 3.0f;
    Sequence::Create(Object())
        .AppendInterval(delay)
        .Append(Tween::Rotate(Object(), {0, 0, a * speed}, step).Ease(Ease::InBounce))
        .Append(Tween::Rotate(Object(), {0, 0, -b * speed}, step).Ease(Ease::InBounce))
        .Append(Tween::Rotate(Object(), {0, 0, 0}, step).Ease(Ease::OutSine));
}

// The steps go to absolute scales, so the card ends at scale 1 whatever it had before.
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
