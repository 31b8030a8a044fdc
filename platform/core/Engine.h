#pragma once

#include "platform/core/Clock.h"
#include "platform/core/EngineService.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform
{

// One game: a clock, the pointer input, the scene, the per-engine services, and the frame loop.
// Each frame runs, on the one game thread:
//
//   pending Start hooks, input events (pointer state, OnPointerDown/Up), pending Start hooks
//   physics ticks: as many fixed steps of 0.02 s as the accumulated time holds; each runs the
//       FixedUpdate hooks, then the physics steps registered with AddPhysicsStep (the physics
//       layer pushes code-made transform changes to its bodies, steps its world and syncs the
//       bodies back to the transforms there)
//   pending Start hooks (of objects made by physics ticks)
//   Update hooks → routines → delayed calls → tweens → LateUpdate hooks → deferred destroys
//   render hooks
class Engine
{
public:
    explicit Engine(Clock clock = Clock::Simulated());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }
    Input& GetInput() { return _input; }
    Scene& GetScene() { return *_scene; }
    const Scene& GetScene() const { return *_scene; }

    // One frame: the real clock measures its length, the simulated one takes its frame step.
    void Frame();
    // One frame of the given length (simulated clock).
    void Frame(float seconds);

    // fn(fixedStep) runs in every physics tick after the FixedUpdate hooks. Ids start at 1.
    int AddPhysicsStep(std::function<void(float)> fn);
    void RemovePhysicsStep(int id);
    // fn() runs at the end of every frame, after the deferred destroys.
    int AddRenderHook(std::function<void()> fn);
    void RemoveRenderHook(int id);

    // The engine's single T, made as T(Engine&) on first use.
    template <class T> T& GetService();
    template <class T> T* FindService() const;
    void ForEachService(const std::function<void(const EngineService&)>& fn) const
    {
        for (const auto& [type, service] : _services)
            fn(*service);
    }

private:
    struct Hook
    {
        int id = 0;
        std::function<void(float)> fn;
    };

    void RunFrame(float seconds);

    Clock _clock;
    Input _input;
    // Declared before the scene: services outlive it, so OnDestroy hooks can still reach them.
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> _services;
    std::vector<Hook> _physicsSteps;
    std::vector<Hook> _renderHooks;
    int _nextHookId = 1;
    double _fixedAccumulator = 0.0; // seconds of game time not yet covered by physics ticks
    std::unique_ptr<Scene> _scene;
};

template <class T> T& Engine::GetService()
{
    static_assert(std::is_base_of_v<EngineService, T>, "a service derives from EngineService");
    auto it = _services.find(std::type_index(typeid(T)));
    if (it == _services.end())
    {
        it = _services.emplace(std::type_index(typeid(T)), std::make_unique<T>(*this)).first;
    }
    return static_cast<T&>(*it->second);
}

template <class T> T* Engine::FindService() const
{
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
}

} // namespace Platform
