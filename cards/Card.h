#pragma once

#include "cards/CardDef.h"
#include "cards/CardMode.h"
#include "model/IQELPhrase.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace Platform
{
class Image;
class SceneObject;
class Sprite;
class Text;
} // namespace Platform

namespace QEL
{

// The visual face of a picture card: the symbol picture on its background, a caption under it, an
// optional level caption over it, a tick, and two half masks for cut and fade effects. It draws and
// animates only; the sentence card and the spawner drive it. The object template makes the parts and
// hands them over in a CardDef; the card's own rectangle size is its size in pixels, set before a
// picture or caption.
// Times and delays are in seconds, angles in degrees.
class Card : public Platform::Component
{
public:
    explicit Card(const CardDef& parts = {});

    // The picture is a square this share of the card's width.
    static constexpr float PictureShare = 0.9f;

    CardMode Mode() const { return _mode; }

    // The picture of the phrase's symbol from the image store. While the store has none, the face shows
    // the caption large in its place, and the picture as soon as the store can give it.
    void LoadImage(const IQELPhrase& ph);
    // No picture is on the face: it shows the large caption.
    bool PictureMissing() const { return _missing; }
    // Seconds from the first look to the first ask again for a missing picture; each later wait is
    // twice the one before, up to RetryAtMost (each ask that finds nothing is a line in the log).
    static constexpr float RetryEvery = 1.0f;
    static constexpr float RetryAtMost = 16.0f;
    void CopyImage(const Card& c);
    // Takes a new size (pixels; the screen changed size): the face, the picture and the captions
    // follow it, keeping what they show.
    void Fit(Platform::Vec2 size);
    // Lays out the caption under the card at its current position and shows `text`.
    void ShowText(const std::string& text);
    void ShowText();
    void HideText();
    void CopyText(const Card& c);
    std::string GetText() const;
    // Lays out the caption over the card at its current position and shows "Level " + level.
    void ShowLevel(const std::string& level);
    void ShowLevel();
    void HideLevel();
    // The tick grows from zero height to full over `time`, after `delay`.
    void ShowTick(float time, float delay);
    void HideTick(float time, float delay);
    void SwitchMode(CardMode mode);
    void Cut();
    void UnCut();
    void HideImage();
    void ShowImage();
    // Fades the picture in.
    void RevealImage(float time, float delay);
    // Turns the card to (0, angle, 0).
    void RotateY(float angle, float time, float delay);
    void Hide();
    void Show();
    void Fade();
    // Rocks the card between a and -b degrees (3 to 8 each), 0.15 s a swing, until it is destroyed.
    void Wiggle(float delay);
    // Three rotation steps of time / 3 each, at most 12 * speed degrees either way.
    void Shake(float delay, float time, float speed);
    // Three steps of time / 3 each: stretched to 1.2 in height, squashed to 0.9, back to 1.
    void PopOutBack(float delay, float time);

    // The parts from the CardDef, children of the card's object, never replaced.
    Platform::SceneObject* const _leftMaskImage;
    Platform::SceneObject* const _leftMask;
    Platform::SceneObject* const _rightMaskImage;
    Platform::SceneObject* const _rightMask;
    Platform::SceneObject* const _image;
    Platform::SceneObject* const _imageBG;
    Platform::SceneObject* const _tickImage;
    Platform::SceneObject* const _tickMask;
    Platform::Text* const _text;
    Platform::SceneObject* const _textBG; // holds _text
    Platform::Text* const _textLevel;
    Platform::SceneObject* const _textLevelBG; // holds _textLevel
    Platform::Text* const _faceCaption;        // may be null

protected:
    void Update() override;

private:
    void SetSprite(const std::shared_ptr<Platform::Sprite>& sp);
    // The face and the picture sized from the card's size.
    void FitFace();
    void ShowMissing(bool missing, const std::string& caption);
    void RevealMask() {}
    Platform::SceneObject* GetImage() const { return _image; }
    void Tint(float alpha);

    CardMode _mode = CardMode::ShowAll;
    bool _missing = false;
    std::string _missingUrl; // asked for again while _missing
    double _nextAsk = 0.0;   // game seconds
    float _retryWait = RetryEvery;
};

} // namespace QEL
