#pragma once

#include "platform/core/Tween.h"

#include <functional>
#include <utility>

namespace Platform
{

class SceneObject;

// A tween made of tweens that run one after the other (each after its own delay), with waits
// between them; it ends with its owner or with any object that one of its tweens animates.
// A tween with endless loops as the last step runs until the sequence is killed.
//
//     Tween::Sequence(Object()).AppendInterval(delay)
//         .Append(Tween::Rotate(Object(), {0, 0, a}, 0.15f))
//         .Append(Tween::Rotate(Object(), {0, 0, -b}, 0.15f).Loops(-1, LoopType::PingPong));
//
// A sequence loops by restarting; each restart replays its tweens from the start values they
// took the first time.
class Sequence : public Tween
{
public:
    Sequence() = default;

    static Sequence Create(SceneObject* owner);

    // The tween leaves the scene's list and becomes the next step; it must not have started.
    Sequence& Append(Tween tween);
    Sequence& AppendInterval(float seconds);

    // The chain setters again, returning the sequence so that a chain can go on appending.
    Sequence& Ease(Platform::Ease ease)
    {
        Tween::Ease(ease);
        return *this;
    }
    Sequence& Delay(float seconds)
    {
        Tween::Delay(seconds);
        return *this;
    }
    Sequence& Loops(int count, LoopType type = LoopType::Restart)
    {
        Tween::Loops(count, type);
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> handler)
    {
        Tween::OnUpdate(std::move(handler));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> handler)
    {
        Tween::OnComplete(std::move(handler));
        return *this;
    }

private:
    using Tween::Tween;
};

} // namespace Platform
