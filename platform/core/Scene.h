#pragma once

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/DelayedCallQueue.h"
#include "platform/core/Handle.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TweenManager.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

class Engine;

// The 2D scene of one engine: it owns the scene objects and their components, runs the
// components' hooks for the frame loop, and holds the routines, delayed calls and tweens of its
// objects. Objects made outside a template (CreateObject) wake at once; Instantiate wakes a whole
// template's tree once it is complete. Destroy is deferred to the end of the frame and takes the
// children, routines, delayed calls and tweens with it, so a caller can clear and spawn anew in
// the same frame.
class Scene
{
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return _engine; }

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds a copy of the template under parent (null: a root) at the world position and local
    // Euler angles given, then runs Awake and OnEnable of its components, in the order added.
    SceneObject* Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent, Vec3 worldPosition,
                             Vec3 eulerAngles = {});
    // The same, keeping the local transform the template gave the root.
    SceneObject* Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; the object and its subtree are inert at once
    // (no more hooks, routines, delayed calls or tweens). Destroying twice is harmless.
    void Destroy(SceneObject* object);

    const std::vector<SceneObject*>& Roots() const { return _roots; }
    // The first object of that name, depth first in draw order, that is not destroyed; inactive
    // ones only when asked.
    SceneObject* Find(std::string_view name, bool includeInactive = false) const;
    std::vector<SceneObject*> FindAll(std::string_view name, bool includeInactive = false) const;
    // The topmost active object whose components claim the screen point (pixels): nearest the
    // camera (smallest world z) first, then the one drawn last; where that one gives way, the topmost
    // one under it that grabs (Component::PressPriority).
    SceneObject* HitTest(Vec2 screenPoint) const;

    RoutineScheduler& Routines() { return _routines; }
    DelayedCallQueue& DelayedCalls() { return _delayedCalls; }
    TweenManager& Tweens() { return _tweens; }
    const RoutineScheduler& Routines() const { return _routines; }
    const DelayedCallQueue& DelayedCalls() const { return _delayedCalls; }
    const TweenManager& Tweens() const { return _tweens; }

    std::size_t ObjectCount() const { return _objects.size(); }
    std::size_t ComponentCount() const { return _components.size(); }
    // The scene is being torn down: hooks still run, but nothing new is scheduled.
    bool IsTearingDown() const { return _tearingDown; }

    // Runs one hook of `component` (`hook` names it in the log). No exception leaves it: one that
    // is thrown is logged as an error with the object's path, the component's type and the
    // message, and the component is disabled (no more hooks, routines or delayed calls), so that
    // the frame goes on.
    // The engine's random seeds and log are the thread's while it runs, also outside a frame (an
    // Awake).
    template <class Call> void RunHook(Component& component, const char* hook, Call&& call)
    {
        const Random::SeedScope seeds(*_seeds);
        const EngineLog::Scope log(*_log);
        try
        {
            call();
        }
        catch (...)
        {
            Fault(&component, nullptr, hook, std::current_exception());
        }
    }
    // The same report for an error from a handler: of a component when `owner` is set, otherwise
    // of whatever runs on `object` (a tween's target; null when it has none).
    void Fault(Component* owner, const SceneObject* object, const char* hook, std::exception_ptr error);
    // "Root/Parent/Name": the object's place in the scene, as the log shows it.
    static std::string PathOf(const SceneObject* object);

private:
    friend class Engine;
    friend class SceneObject;
    friend class Component;
    friend HandleDetail::Ref HandleDetail::RefOf(const SceneObject*);
    friend HandleDetail::Ref HandleDetail::RefOf(const Component*);

    // Frame loop steps, run by the Engine in this order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines() { _routines.Run(); }
    void RunDelayedCalls() { _delayedCalls.Run(); }
    void RunTweens(float deltaTime) { _tweens.Update(deltaTime); } // deltaTime in seconds
    void RunLateUpdate();
    void RunDestroys();
    void RunScreenResized();

    SceneObject* NewObject(std::string name, SceneObject* parent);
    void Register(Component& component);
    void Wake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void PropagateActive(SceneObject& object, bool active);
    void Doom(SceneObject& object);
    void MarkDestroyed(SceneObject& object);
    std::uint64_t NextTransformStamp() { return ++_transformStamp; }

    Engine& _engine;
    std::uint64_t* _seeds; // the engine's RandomSource's, which outlives the scene
    const EngineLog* _log; // the engine's, as long-lived
    RoutineScheduler _routines;
    DelayedCallQueue _delayedCalls;
    TweenManager _tweens;
    std::vector<std::unique_ptr<SceneObject>> _objects; // every object, in creation order
    std::vector<SceneObject*> _roots;                   // in draw order
    std::vector<Component*> _components;                // hook order: creation order
    std::vector<Component*> _startQueue;
    std::vector<SceneObject*> _destroyQueue;
    std::vector<Component*>* _building = nullptr; // components of the template being instantiated
    std::uint64_t _transformStamp = 0;
    bool _tearingDown = false;
    // Shared with the handles, which may outlive the scene.
    std::shared_ptr<HandleTable> _handles = std::make_shared<HandleTable>();
};

} // namespace Platform
