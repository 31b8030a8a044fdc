#pragma once

#include "platform/core/Rgba.h"
#include "platform/core/Tween.h"

namespace Platform
{

class Image;
class Text;

// Tweens of a widget's colour, for fades and tints of images and labels:
//
//     ColorTween::Fade(image, 0.0f, 0.3f).Ease(Ease::OutSine).OnComplete(...);
//     ColorTween::Color(label, {1, 0.8f, 0, 1}, 0.5f).Loops(2, LoopType::PingPong);
//
// They are ordinary tweens of the widget's object (delays, easing, loops, sequences, co_await)
// and end with it. The start colour is the widget's when the delay has passed. Fade moves the
// alpha alone: red, green and blue stay whatever they are at each step.
class ColorTween
{
public:
    static Tween Color(Image* image, Rgba color, float duration);
    static Tween Color(Text* text, Rgba color, float duration);
    static Tween Fade(Image* image, float alpha, float duration);
    static Tween Fade(Text* text, float alpha, float duration);
};

} // namespace Platform
