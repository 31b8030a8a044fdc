/*
 * Turns tween requests into nodes in the store of the object's scene and hands back small handles
 * made of manager, index and generation. The factories create a node and fill in its end values;
 * the setters look it up again through Find and change nothing once the tween has ended. The
 * manager moves the tweens later, in its own step, so setters chained right after a factory take
 * effect before the first movement. Awaiting a tween registers an end listener that wakes the
 * routine.
 */
#include "platform/core/Tween.h"

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"
#include "platform/core/TweenManager.h"

#include <cassert>

namespace Platform
{

// Reads the slot's current generation, so the handle must be built while the tween just made in
// that slot is still there.
Tween::Tween(TweenManager* manager, std::uint32_t index)
    : _manager(manager), _index(index), _generation(manager->Generation(index))
{
}

namespace
{

TweenManager::Node* Make(TweenManager::Kind kind, SceneObject* object, float duration, std::uint32_t& index)
{
    assert(object != nullptr && "a tween needs an object");
    TweenManager& manager = object->GetScene().Tweens();
    index = manager.Create(kind, object, duration);
    return manager.Find(index, manager.Generation(index));
}

} // namespace

Tween Tween::Move(SceneObject* object, Vec3 worldPosition, float duration)
{
    std::uint32_t index = 0;
    Make(TweenManager::Kind::Move, object, duration, index)->to = worldPosition;
    return Tween(&object->GetScene().Tweens(), index);
}

Tween Tween::MoveXY(SceneObject* object, Vec2 worldPosition, float duration)
{
    std::uint32_t index = 0;
    // The zero z is a filler: a MoveXY step takes only x and y from the interpolated point.
    Make(TweenManager::Kind::MoveXY, object, duration, index)->to = {worldPosition.x, worldPosition.y, 0.0f};
    return Tween(&object->GetScene().Tweens(), index);
}

Tween Tween::Rotate(SceneObject* object, Vec3 eulerDegrees, float duration)
{
    std::uint32_t index = 0;
    Make(TweenManager::Kind::Rotate, object, duration, index)->to = eulerDegrees;
    return Tween(&object->GetScene().Tweens(), index);
}

Tween Tween::Scale(SceneObject* object, Vec3 scale, float duration)
{
    std::uint32_t index = 0;
    Make(TweenManager::Kind::Scale, object, duration, index)->to = scale;
    return Tween(&object->GetScene().Tweens(), index);
}

Tween Tween::Value(SceneObject* owner, float from, float to, float duration,
                   std::function<void(float)> setter)
{
    std::uint32_t index = 0;
    TweenManager::Node* n = Make(TweenManager::Kind::Value, owner, duration, index);
    n->fromValue = from;
    n->toValue = to;
    n->setter = std::move(setter);
    return Tween(&owner->GetScene().Tweens(), index);
}

Tween Tween::Value(SceneObject* owner, Rgba from, Rgba to, float duration, std::function<void(Rgba)> setter)
{
    // A float tween of the blend amount carries the easing, the loops and the exact ends.
    return Value(owner, 0.0f, 1.0f, duration, [from, to, setter = std::move(setter)](float amount) {
        // Checked here because the manager sees only this wrapper, which is non-empty even when
        // setter is empty.
        if (setter)
        {
            setter(Rgba::Lerp(from, to, amount));
        }
    });
}

Sequence Tween::Sequence(SceneObject* owner)
{
    // Qualified because inside Tween the plain name means this function.
    return Platform::Sequence::Create(owner);
}

void Tween::KillAll(SceneObject* object, bool complete)
{
    object->GetScene().Tweens().KillTarget(object, complete);
}

Tween& Tween::Ease(Platform::Ease ease)
{
    if (auto* n = _manager ? _manager->Find(_index, _generation) : nullptr)
    {
        n->ease = ease;
    }
    return *this;
}

Tween& Tween::Delay(float seconds)
{
    if (auto* n = _manager ? _manager->Find(_index, _generation) : nullptr)
    {
        n->delay = seconds;
        // delayLeft is the running countdown, while delay is what a sequence restart copies back
        // into it. On a tween that has started, this pauses it and keeps its progress.
        n->delayLeft = seconds;
    }
    return *this;
}

Tween& Tween::Loops(int count, LoopType type)
{
    if (auto* n = _manager ? _manager->Find(_index, _generation) : nullptr)
    {
        // With a count of 0, a tween that is not a sequence lands on its target at the first step
        // after its delay.
        n->loops = count < 0 ? -1 : count;
        n->loopType = type;
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> handler)
{
    if (auto* n = _manager ? _manager->Find(_index, _generation) : nullptr)
    {
        n->onUpdate = std::move(handler);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> handler)
{
    if (auto* n = _manager ? _manager->Find(_index, _generation) : nullptr)
    {
        n->onComplete = std::move(handler);
    }
    return *this;
}

void Tween::Kill(bool complete)
{
    if (_manager != nullptr && _manager->Find(_index, _generation) != nullptr)
    {
        _manager->Kill(_index, complete);
    }
}

bool Tween::IsActive() const
{
    // A step that has finished inside a sequence still counts as active until the sequence ends.
    return _manager != nullptr && _manager->Find(_index, _generation) != nullptr;
}

void Tween::Awaiter::await_suspend(Routine::Handle routine) const
{
    // The scheduler leaves the routine alone until the tween's end wakes it. The wake names the
    // routine by id: a routine stopped in the meantime is simply not found.
    Routine::State& state = *routine.promise().state;
    state.leaf = routine;
    state.waitsForWake = true;
    RoutineScheduler* scheduler = state.scheduler;
    const std::uint64_t id = state.id;
    // await_ready has already found the tween active, so its manager and slot are valid here. The
    // listener copies the scheduler pointer and the id and holds no reference to the routine's
    // state.
    tween._manager->OnEnd(tween._index, [scheduler, id] { scheduler->Wake(id); });
}

} // namespace Platform
