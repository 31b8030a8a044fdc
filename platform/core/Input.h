#pragma once

#include "platform/core/Key.h"
#include "platform/core/Vec2.h"

#include <functional>
#include <mutex>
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
//
// The touch filter may hold presses back: a press counts (went down, OnPointerDown) only once it has
// lasted `holdTime`, and a press that starts within `ignoreRepeat` of the last counted release is
// ignored with its release. A press that is held back or ignored is never seen at all. With
// `releaseActivates` a press waits for its release and both count there, at the release's point, in
// one frame: what a touch does is decided where it leaves the screen.
//
// Keys are queued from any thread (the shell's event pump, a host that sends a key or a switch
// press) and seen in the next input step: each queued press went down for that one frame.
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

    struct TouchFilter
    {
        float holdTime = 0.0f;     // seconds
        float ignoreRepeat = 0.0f; // seconds
        bool releaseActivates = false;
    };
    void SetTouchFilter(TouchFilter filter) { _filter = filter; }
    TouchFilter GetTouchFilter() const { return _filter; }

    void QueuePress(Vec2 screenPoint);
    void QueueMove(Vec2 screenPoint);
    void QueueRelease(Vec2 screenPoint);
    void Queue(Kind kind, Vec2 screenPoint) { _queue.push_back({kind, screenPoint}); }
    void SetRecorder(Recorder recorder) { _recorder = std::move(recorder); }

    // Safe from any thread.
    void QueueKey(Key key);
    // Told of every key press as the input step takes it (for recording a session); empty: none.
    void SetKeyRecorder(std::function<void(Key)> recorder) { _keyRecorder = std::move(recorder); }
    bool KeyWentDown(Key key) const;
    // This frame's key presses, in the order queued.
    const std::vector<Key>& KeysDown() const { return _keysDown; }

    // The frame loop's input step; `now` in seconds of game time, for the touch filter.
    void ApplyEvents(Scene& scene, double now = 0.0);
    // Ends the current press as a release where the pointer is (a held-back press is dropped): the
    // screen is about to change under the finger. Its later release reaches nothing.
    void LetGo(double now);
    // The scene calls this for an object it is about to free.
    void Forget(const SceneObject* object);

private:
    struct Event
    {
        Kind kind;
        Vec2 position;
    };

    void Press(Scene& scene, Vec2 screenPoint);
    void Release(Vec2 screenPoint, double now);
    bool HoldDone(double now) const;

    std::vector<Event> _queue;
    TouchFilter _filter;
    bool _holding = false;      // a press waits for its hold time
    double _holdSince = 0.0;    // seconds of game time
    bool _ignoring = false;     // the current press is a repeat: its release is swallowed too
    double _lastRelease = -1e9; // seconds of game time of the last counted release
    Vec2 _position;
    bool _wentDown = false;
    bool _wentUp = false;
    bool _held = false;
    SceneObject* _pressed = nullptr;
    Recorder _recorder;
    std::function<void(Key)> _keyRecorder;
    std::mutex _keyMutex;
    std::vector<Key> _keyQueue; // guarded by _keyMutex
    std::vector<Key> _keysDown;
};

} // namespace Platform
