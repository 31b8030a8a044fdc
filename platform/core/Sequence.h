#pragma once

#include "platform/core/Tween.h"

namespace Platform
{

class SceneObject;

// A tween made of tweens that run one after the other (each after its own delay), with waits
// between them; it ends with its owner or with any object that one of its tweens animates.
// A tween with endless loops as the last step runs until the sequence is killed.
//
//     Sequence::Create(Object()).AppendInterval(delay)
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

private:
    using Tween::Tween;
};

} // namespace Platform
