#include "board/QELSwipeHint.h"

#include "layout/Dimensions.h"
#include "layout/QELSettings.h"

#include "board/SwipeArrow.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"

#include <cmath>

namespace QEL
{

using Platform::Vec2;
using Platform::Vec3;

void QELSwipeHint::OnEnable()
{
    // Hidden until the board shows it; later activations are Show's own.
    if (!_wasEnabled)
    {
        _wasEnabled = true;
        Hide();
    }
}

void QELSwipeHint::Hide()
{
    if (_cr)
    {
        StopRoutine(_cr);
        _cr = {};
    }
    Object()->SetActive(false);
}

void QELSwipeHint::Show(Turn t)
{
    // A second ready while the hint runs starts it over: one routine, one marker.
    if (_cr)
    {
        StopRoutine(_cr);
        _cr = {};
    }
    Object()->SetActive(true);
    _turn = t;
    // The growth of an earlier Show must not bring the marker back before the pause is over.
    Platform::Tween::KillAll(Object());
    Object()->SetLocalScale({0.0f, 0.0f, 0.0f});
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 start = dims.GetTurnHintLocation(t);
    Object()->SetPosition({start.x, start.y, 0.0f});
    const Vec2 card = dims.GetSentenceCardSize();
    Object()->SetSize({0.4f * card.x, 0.4f * card.y});
    // The arrow rides on the marker, pointing away from the speaker, the way the marker slides.
    if (auto* arrow = GetComponentInChildren<SwipeArrow>(true))
    {
        const float d = t == Turn::Left ? 1.0f : -1.0f;
        arrow->direction = d;
        arrow->Object()->SetSize({0.5f * card.x, 0.22f * card.y});
        arrow->Object()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
    _cr = StartRoutine(ShowSwipe());
}

void QELSwipeHint::OnScreenResized()
{
    if (Object()->ActiveSelf() && _cr && IsRoutineRunning(_cr))
        Show(_turn);
}

Platform::Routine QELSwipeHint::ShowSwipe()
{
    int count = 0;
    const float delay = GetEngine().GetService<QELSettings>().Get().hintDelay;
    if (delay > 0.0f)
    {
        co_await Wait(delay);
        Platform::Tween::Scale(Object(), {1.0f, 1.0f, 1.0f}, 0.2f).Ease(Platform::Ease::InExpo);
    }
    else
        Object()->SetLocalScale({1.0f, 1.0f, 1.0f});
    const float step = _turn == Turn::Left ? speed : -speed;
    while (true)
    {
        if (count >= 5)
        {
            Hide();
            co_return;
        }
        Object()->SetPosition(Object()->Position() + Vec3{step, 0.0f, 0.0f});
        // The start is looked up anew at each step: the layout follows the screen.
        const Vec2 start = Dimensions::Of(GetEngine()).GetTurnHintLocation(_turn);
        if (std::abs(Object()->Position().x - start.x) > 2.0f)
        {
            co_await Wait(2.0f);
            const Vec2 back = Dimensions::Of(GetEngine()).GetTurnHintLocation(_turn);
            Object()->SetPosition({back.x, back.y, 0.0f});
            ++count;
        }
        else
        {
            co_await Wait(0.05f);
        }
    }
}

} // namespace QEL
