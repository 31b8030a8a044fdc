#pragma once

#include "platform/core/Vec2.h"

#include <functional>
#include <vector>

namespace Platform
{

class Scene;
class SceneObject;

// The primary pointer (mouse button 0 or the first touch), in pixels with the origin at the
// bottom-left. The shell or the headless driver queues events between frames; the frame loop's
// input step applies them in order, so a press and a release queued for the same frame both count
// (went down and went up, position at the last event).
//
// A press goes to the topmost object under the pointer (Scene::HitTest) as OnPointerDown; the
// release goes as OnPointerUp to the object that got the press, wherever the pointer is then.
class Input
{
public:
    enum class Kind
    {
        Press,
        Move,
        Release,
    };
    // Told of every event as the input step applies it (for recording a session); empty: none.
    using Recorder = std::function<void(Kind kind, Vec2 screenPoint)>;

    Vec2 PointerPosition() const { return _position; }
    bool PointerWentDown() const { return _wentDown; }
    bool PointerWentUp() const { return _wentUp; }
    bool PointerHeld() const { return _held; }
    // The object that got the current press, or null.
    SceneObject* PressedObject() const { return _pressed; }

    void QueuePress(Vec2 screenPoint);
    void QueueMove(Vec2 screenPoint);
    void QueueRelease(Vec2 screenPoint);
    void Queue(Kind kind, Vec2 screenPoint) { _queue.push_back({kind, screenPoint}); }
    void SetRecorder(Recorder recorder) { _recorder = std::move(recorder); }

    // The frame loop's input step.
    void ApplyEvents(Scene& scene);
    // The scene calls this for an object it is about to free.
    void Forget(const SceneObject* object);

private:
    struct Event
    {
        Kind kind;
        Vec2 position;
    };

    std::vector<Event> _queue;
    Vec2 _position;
    bool _wentDown = false;
    bool _wentUp = false;
    bool _held = false;
    SceneObject* _pressed = nullptr;
    Recorder _recorder;
};

} // namespace Platform
