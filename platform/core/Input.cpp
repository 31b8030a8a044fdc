#include "platform/core/Input.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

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

void Input::Forget(const SceneObject* object)
{
    if (_pressed == object)
    {
        _pressed = nullptr;
    }
}

void Input::ApplyEvents(Scene& scene)
{
    _wentDown = false;
    _wentUp = false;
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
        case Kind::Press: {
            if (_held)
            {
                break; // a second press without a release: the pointer is already down
            }
            _held = true;
            _wentDown = true;
            _pressed = scene.HitTest(e.position);
            if (_pressed != nullptr)
            {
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
                        c->OnPointerDown(e.position);
                    }
                }
            }
            break;
        }
        case Kind::Release: {
            if (!_held)
            {
                break;
            }
            _held = false;
            _wentUp = true;
            SceneObject* pressed = _pressed;
            _pressed = nullptr;
            if (pressed != nullptr && !pressed->IsDestroyed())
            {
                std::vector<Component*> targets;
                for (const auto& c : pressed->Components())
                {
                    targets.push_back(c.get());
                }
                for (Component* c : targets)
                {
                    if (c->IsActiveAndEnabled() && !pressed->IsDestroyed())
                    {
                        c->OnPointerUp(e.position);
                    }
                }
            }
            break;
        }
        }
    }
}

} // namespace Platform
