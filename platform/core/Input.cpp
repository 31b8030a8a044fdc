/*
 * Turns queued pointer and key events into one frame's input state and into pointer callbacks on
 * scene objects. Events pile up between frames; ApplyEvents drains them once per step, passes
 * pointer presses through the touch filter, and hands what survives to Press and Release. A press
 * is in one of three states: waiting for its hold, ignored as a repeat, or held, and the object it
 * hit is kept until release.
 */
#include "platform/core/Input.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

namespace Platform
{

void Input::QueuePress(Vec2 screenPoint)
{
    _queue.push_back({Kind::Press, screenPoint});
}

void Input::QueueMove(Vec2 screenPoint)
{
    _queue.push_back({Kind::Move, screenPoint});
}

void Input::QueueRelease(Vec2 screenPoint)
{
    _queue.push_back({Kind::Release, screenPoint});
}

void Input::QueueKey(Key key)
{
    // The lock covers the key queue alone; the pointer queue has none, so pointer events must not
    // be queued while another thread runs ApplyEvents.
    const std::lock_guard<std::mutex> lock(_keyMutex);
    _keyQueue.push_back(key);
}

bool Input::KeyWentDown(Key key) const
{
    return std::find(_keysDown.begin(), _keysDown.end(), key) != _keysDown.end();
}

void Input::Forget(const SceneObject* object)
{
    // The held flag stays set, so the later release still reports went up but calls no handler.
    if (_pressed == object)
    {
        _pressed = nullptr;
    }
}

void Input::LetGo(double now)
{
    // With both flags cleared, the finger's real release falls through to Release, which finds
    // nothing held and returns.
    _holding = false;
    _ignoring = false;
    Release(_position, now);
}

bool Input::HoldDone(double now) const
{
    // A tolerance keeps a hold of whole frames from missing its time by rounding.
    return _holding && now - _holdSince >= static_cast<double>(_filter.holdTime) - 1e-6;
}

void Input::ApplyEvents(Scene& scene, double now)
{
    _wentDown = false;
    _wentUp = false;
    {
        const std::lock_guard<std::mutex> lock(_keyMutex);
        // Swapping keeps the lock short and leaves last frame's keys in the queue, hence the
        // clear.
        _keysDown.swap(_keyQueue);
        _keyQueue.clear();
    }
    if (_keyRecorder)
        for (Key key : _keysDown)
            _keyRecorder(key);
    // A hold can ripen in a frame without events, so it is checked before the queue, at the last
    // known position.
    if (!_filter.releaseActivates && HoldDone(now))
    {
        _holding = false;
        Press(scene, _position);
    }
    std::vector<Event> events = std::move(_queue);
    _queue.clear();
    for (const Event& e : events)
    {
        if (_recorder)
            _recorder(e.kind, e.position);
        _position = e.position;
        switch (e.kind)
        {
        case Kind::Move:
            break;
        case Kind::Press:
            if (_held || _holding || _ignoring)
            {
                break; // a second press without a release: the pointer is already down
            }
            // With ignoreRepeat 0.3 and a counted release at 5.0, a press at 5.2 is dropped and
            // one at 5.4 goes on.
            if (now - _lastRelease < static_cast<double>(_filter.ignoreRepeat))
            {
                _ignoring = true;
                break;
            }
            if (_filter.holdTime > 0.0f || _filter.releaseActivates)
            {
                _holding = true;
                _holdSince = now;
                break;
            }
            Press(scene, e.position);
            break;
        case Kind::Release:
            if (_ignoring)
            {
                _ignoring = false;
                break;
            }
            // With releaseActivates and no hold time this is true even within the press's own
            // step.
            if (HoldDone(now))
            {
                _holding = false;
                Press(scene, e.position);
            }
            if (_holding)
            {
                _holding = false; // let go too soon: the press never counted
                break;
            }
            Release(e.position, now);
            break;
        }
    }
}

void Input::Press(Scene& scene, Vec2 screenPoint)
{
    _held = true;
    _wentDown = true;
    _pressed = scene.HitTest(screenPoint);
    if (_pressed == nullptr)
    {
        return;
    }
    // Copy the list: a handler may add components to the object.
    std::vector<Component*> targets;
    for (const auto& c : _pressed->Components())
    {
        targets.push_back(c.get());
    }
    for (Component* c : targets)
    {
        if (c->IsActiveAndEnabled() && !_pressed->IsDestroyed())
        {
            c->GetScene().RunHook(*c, "OnPointerDown", [&] { c->OnPointerDown(screenPoint); });
        }
    }
}

void Input::Release(Vec2 screenPoint, double now)
{
    if (!_held)
    {
        return;
    }
    _held = false;
    _wentUp = true;
    _lastRelease = now;
    // Cleared before the handlers run, so they see no pressed object.
    SceneObject* pressed = _pressed;
    _pressed = nullptr;
    if (pressed == nullptr || pressed->IsDestroyed())
    {
        return;
    }
    std::vector<Component*> targets;
    for (const auto& c : pressed->Components())
    {
        targets.push_back(c.get());
    }
    for (Component* c : targets)
    {
        // Checked for each component, since an earlier handler may disable it or destroy the
        // object.
        if (c->IsActiveAndEnabled() && !pressed->IsDestroyed())
        {
            c->GetScene().RunHook(*c, "OnPointerUp", [&] { c->OnPointerUp(screenPoint); });
        }
    }
}

} // namespace Platform
