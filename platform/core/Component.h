#pragma once

#include "platform/core/Handle.h"
#include "platform/core/InvokeHandle.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <functional>
#include <vector>

namespace Platform
{

class Engine;
class Scene;
class SceneObject;

// The base of everything attached to a scene object. Override the hooks you need:
//
//  Awake      once, when the object's template is complete and the object is first active
//  OnEnable   each time the component becomes active and enabled (after Awake)
//  Start      once, in the frame loop before the component's first FixedUpdate or Update
//  FixedUpdate / Update   each physics step / each frame, while active and enabled
//  LateUpdate each frame after the routines, delayed calls and tweens (camera follow)
//  OnDisable  each time it stops being active and enabled (deactivation, disabling, destroy)
//  OnDestroy  once, when its object is removed at the end of the frame of Destroy (if it woke)
//  OnScreenResized  at the start of the frame after the screen changed size (a window resized, a
//             tablet turned), for every woken component, active or not: lay out again from the new size
//
// A component reaches its object with Object(), the scene with GetScene() and the engine (clock,
// input, services such as the physics world) with GetEngine(). Routines, delayed calls and
// tweens started through a component or aimed at its object end with that object.
//
// Pointer presses reach the topmost object that a component's HitTest claims (BoxCollider2D
// claims its box; widgets may claim their rectangle): every active component of that object gets
// OnPointerDown, and the same object gets OnPointerUp at the release, wherever the pointer is then.
// An object one of whose live components says it gives way lets the press through to the topmost
// object under it that one says grabs (a card in play behind one that is set down and drawn in front).
class Component
{
public:
    enum class PressPriority
    {
        GivesWay,
        Normal,
        Grabs,
    };

    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* Object() const { return _object; }
    Scene& GetScene() const;
    Engine& GetEngine() const;

    // Disabling a component does not stop its routines; deactivating its object does.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return _live; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    RoutineHandle StartRoutine(Routine routine);
    // A stale or default handle is ignored.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    static Routine::WaitForSeconds Wait(float seconds) { return {seconds}; }
    static Routine::WaitForNextFrame NextFrame() { return {}; }

    // Calls fn once, in the first delayed-call step after `seconds` of game time (never in this
    // frame). Cancelled when this component's object is destroyed, not when it is deactivated.
    InvokeHandle Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke(InvokeHandle handle);

    SceneObject* Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent, Vec3 worldPosition,
                             Vec3 eulerAngles = {}) const;
    void Destroy(SceneObject* object) const;

    // Does this component claim the screen point (pixels) for pointer presses?
    virtual bool HitTest(Vec2 screenPoint) const;
    // How this component's object takes a press that other objects under the point claim too.
    virtual PressPriority GetPressPriority() const { return PressPriority::Normal; }
    virtual void OnPointerDown(Vec2 /*screenPoint*/) {}
    virtual void OnPointerUp(Vec2 /*screenPoint*/) {}

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnScreenResized() {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend HandleDetail::Ref HandleDetail::RefOf(const Component*);

    SceneObject* _object = nullptr; // set by AddComponent; the object owns this component
    bool _enabled = true;
    bool _building = false; // added by a template whose Instantiate has not finished
    bool _awoken = false;
    bool _live = false; // OnEnable ran and OnDisable has not: Update and FixedUpdate run
    bool _started = false;
    bool _startQueued = false;
    bool _destroyed = false;
    int _routineCount = 0;   // routines started by this component not yet reaped
    HandleTable::Id _handle; // its slot in the scene's handle table while it lives
};

} // namespace Platform

#include "platform/core/SceneObject.h"
