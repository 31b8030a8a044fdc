/*
 * Picks a random message for each praise, writes it on a label that Start has scaled to zero, and
 * uses a tween on that label as the timer for the confetti and the speech. Show reads _text
 * without a check, so it must be set by then.
 */
#include "cards/QELApplause.h"

#include "layout/Dimensions.h"

#include "media/QELEffectsManger.h"
#include "media/QELHelper.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Text.h"

#include <cassert>

namespace QEL
{

void QELApplause::Start()
{
    assert(_text && "the template sets the label");
    Platform::SceneObject* label = _text->Object();
    label->SetLocalScale({0.0f, 0.0f, 0.0f});
    label->SetLocalPosition({});
    _text->SetFontSize(Dimensions::Of(GetEngine()).GetScratchMessageTextSize());
}

void QELApplause::OnScreenResized()
{
    if (_text != nullptr)
        _text->SetFontSize(Dimensions::Of(GetEngine()).GetScratchMessageTextSize());
}

void QELApplause::Show()
{
    const std::string message =
        Messages[static_cast<std::size_t>(GetEngine().GetService<Platform::RandomSource>().Shared().Range(
            0, static_cast<int>(Messages.size())))];
    _text->SetText(message);
    Platform::SceneObject* label = _text->Object();
    // The tween below leaves the label at world height 0, so each praise starts again from the
    // local origin.
    label->SetLocalPosition({});

    // The tween is only the delay: the praise follows the attachment's own sounds by a moment.
    const Platform::Vec3 at = label->Position();
    // The callback runs 1.0 + 0.5 = 1.5 s after the call. It captures a copy of the message and
    // the engine, not this component.
    Platform::Tween::Move(label, {at.x, 0.0f, at.z}, 0.5f)
        .Delay(1.0f)
        .Ease(Platform::Ease::InExpo)
        .OnComplete([message, &engine = GetEngine()] {
            // Without an effects service the confetti is skipped and the message is still spoken.
            if (QELEffectsManger* fx = engine.FindService<QELEffectsManger>())
            {
                fx->PlayConfetti2({0.0f, 0.0f});
            }
            engine.GetService<QELHelper>().Speak(message);
        });
}

} // namespace QEL
