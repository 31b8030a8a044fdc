#pragma once

#include "platform/core/Ease.h"
#include "platform/core/LoopType.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <functional>

namespace Platform
{

class SceneObject;
class TweenManager;

// A handle to a tween: a timed animation of a scene object's world position, local Euler
// rotation or local scale, or of a value, run by its object's scene.
//
//     Tween::Scale(Object(), {1, 1, 1}, 0.2f).Ease(Ease::InExpo).Delay(0.5f);
//     Tween::Value(Object(), 0.0f, 1.0f, 0.4f, [this](float a) { SetAlpha(a); }).OnComplete(...);
//
// The start value is taken when the delay has passed. Rotations take the shorter way round on
// each axis. Loops: a count, or -1 for endless; each ping-pong loop is one way. Handlers are
// skipped when empty; OnComplete runs after the last loop, never for a tween that was killed or
// whose object was destroyed. A handle of an ended tween is inert: its setters do nothing.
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
    // Kills every tween aimed at the object; with complete, each jumps to its end and completes.
    static void KillAll(SceneObject* object, bool complete = false);

    Tween& Ease(Platform::Ease ease);
    Tween& Delay(float seconds);
    Tween& Loops(int count, LoopType type = LoopType::Restart);
    Tween& OnUpdate(std::function<void()> handler);
    Tween& OnComplete(std::function<void()> handler);
    void Kill(bool complete = false);
    bool IsActive() const;

protected:
    friend class Sequence;

    Tween(TweenManager* manager, std::uint32_t index);

    TweenManager* _manager = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

} // namespace Platform
