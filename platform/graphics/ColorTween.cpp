#include "platform/graphics/ColorTween.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

#include <cassert>
#include <optional>

namespace Platform
{

namespace
{

// The tweens run a blend amount from 0 to 1 and take the start from the widget at the first step,
// which comes when the delay has passed. The widget lives as long as its object, and so does the
// tween.
template <class Widget> Tween ColorOf(Widget* widget, Rgba color, float duration)
{
    assert(widget != nullptr && "a colour tween needs a widget");
    return Tween::Value(widget->Object(), 0.0f, 1.0f, duration,
                        [widget, color, start = std::optional<Rgba>()](float amount) mutable {
                            if (!start)
                            {
                                start = widget->GetColor();
                            }
                            widget->SetColor(Rgba::Lerp(*start, color, amount));
                        });
}

template <class Widget> Tween AlphaOf(Widget* widget, float alpha, float duration)
{
    assert(widget != nullptr && "a fade needs a widget");
    return Tween::Value(widget->Object(), 0.0f, 1.0f, duration,
                        [widget, alpha, start = std::optional<float>()](float amount) mutable {
                            Rgba c = widget->GetColor();
                            if (!start)
                            {
                                start = c.a;
                            }
                            c.a = *start * (1.0f - amount) + alpha * amount;
                            widget->SetColor(c);
                        });
}

} // namespace

Tween ColorTween::Color(Image* image, Rgba color, float duration)
{
    return ColorOf(image, color, duration);
}

Tween ColorTween::Color(Text* text, Rgba color, float duration)
{
    return ColorOf(text, color, duration);
}

Tween ColorTween::Fade(Image* image, float alpha, float duration)
{
    return AlphaOf(image, alpha, duration);
}

Tween ColorTween::Fade(Text* text, float alpha, float duration)
{
    return AlphaOf(text, alpha, duration);
}

} // namespace Platform
