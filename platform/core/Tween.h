#pragma once

#include "platform/core/Ease.h"
#include "platform/core/LoopType.h"
#include "platform/core/Rgba.h"
#include "platform/core/Routine.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <functional>

namespace Platform
{

class SceneObject;
class Sequence;
class TweenManager;

// A handle to a tween: a timed animation of a scene object's world position, local Euler
// rotation or local scale, or of a value, run by its object's scene.
//
//     Tween::Scale(Object(), {1, 1, 1}, 0.2f).Ease(Ease::InExpo).Delay(0.5f);
//     Tween::Value(Object(), 0.0f, 1.0f, 0.4f, [this](float a) { SetAlpha(a); }).OnComplete(...);
//     co_await Tween::Move(Object(), target, 0.3f); // in a routine: on once the tween has ended
//
// The start value is taken when the delay has passed. Rotations take the shorter way round on
// each axis. Loops: a count, or -1 for endless; each ping-pong loop is one way. Handlers are
// skipped when empty; OnComplete runs after the last loop, never for a tween that was killed or
// whose object was destroyed. A handle of an ended tween is inert: its setters do nothing. The
// setters return the handle's own type, so a chain on a Sequence can go on appending.
//
// A routine that awaits a tween resumes in the routine step of the frame after the tween ended:
// completed, killed, or gone with its object. A tween in a sequence ends with its sequence. An
// inert handle does not wait.
class Tween
{
public:
    Tween() = default;

    static Tween Move(SceneObject* object, Vec3 worldPosition, float duration);
    // Moves the world x and y; z stays whatever it is at each step.
    static Tween MoveXY(SceneObject* object, Vec2 worldPosition, float duration);
    static Tween Rotate(SceneObject* object, Vec3 eulerDegrees, float duration);
    static Tween Scale(SceneObject* object, Vec3 scale, float duration);
    // A value from `from` to `to`, given to setter at every step; it ends with its owner.
    static Tween Value(SceneObject* owner, float from, float to, float duration,
                       std::function<void(float)> setter);
    // A colour from `from` to `to`, alpha included, given to setter at every step.
    static Tween Value(SceneObject* owner, Rgba from, Rgba to, float duration,
                       std::function<void(Rgba)> setter);
    // An empty sequence that ends with its owner; see Sequence.
    static Platform::Sequence Sequence(SceneObject* owner);
    // Kills every tween aimed at the object; with complete, each jumps to its end and completes.
    static void KillAll(SceneObject* object, bool complete = false);

    Tween& Ease(Platform::Ease ease);
    Tween& Delay(float seconds);
    Tween& Loops(int count, LoopType type = LoopType::Restart);
    Tween& OnUpdate(std::function<void()> handler);
    Tween& OnComplete(std::function<void()> handler);
    void Kill(bool complete = false);
    bool IsActive() const;

    struct Awaiter;
    Awaiter operator co_await() const noexcept;

protected:
    friend class Sequence;

    Tween(TweenManager* manager, std::uint32_t index);

    TweenManager* _manager = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// co_await on a tween: the routine waits until the tween has ended (see Tween).
struct Tween::Awaiter
{
    Tween tween;

    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(Routine::Handle routine) const;
    void await_resume() const noexcept {}
};

inline Tween::Awaiter Tween::operator co_await() const noexcept
{
    return Awaiter{*this};
}

} // namespace Platform

// Tween::Sequence hands out a Sequence, so the caller of Tween.h gets it whole.
#include "platform/core/Sequence.h"
