#pragma once

#include "platform/base/EngineService.h"
#include "platform/core/Clock.h"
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
//   pending Start hooks, input events (pointer state, OnPointerDown/Up); a resize asked for
//       (Resize): the pointer let go, the screen's new size, OnScreenResized hooks; pending Start hooks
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

    // The screen takes this size (pixels, both positive) in the next frame, after its input events:
    // a card being dragged is let go first, where it is, and then every component lays out again
    // (OnScreenResized). The shell calls this when its window or page changes size.
    void Resize(int width, int height);

    // fn(fixedStep) runs in every physics tick after the FixedUpdate hooks. Ids start at 1.
    int AddPhysicsStep(std::function<void(float)> fn);
    void RemovePhysicsStep(int id);
    // fn() runs at the end of every frame, after the deferred destroys.
    int AddRenderHook(std::function<void()> fn);
    void RemoveRenderHook(int id);

    // The engine's single T, made as T(Engine&) on first use.
    template <class T> T& GetService();
    // Installs `service` (a test's double, a T made another way) as the engine's T, in place of any
    // T it had or would make. Call before the scene uses the T: the old one is destroyed.
    template <class T, class S> S& InstallService(std::unique_ptr<S> service);
    // The engine's T when it has one: an owned service, or one that is provided.
    template <class T> T* FindService() const;
    // A T that lives elsewhere, such as a component of the scene (the audio manager on its
    // object), reached through FindService<T>() while it is provided. Withdraw removes it only
    // when it is still `instance`, so that a newer one stays.
    template <class T> void ProvideService(T& instance);
    template <class T> void WithdrawService(const T& instance);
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
    std::unordered_map<std::type_index, void*> _provided; // not owned; withdrawn by their owners
    std::vector<Hook> _physicsSteps;
    std::vector<Hook> _renderHooks;
    int _nextHookId = 1;
    double _fixedAccumulator = 0.0; // seconds of game time not yet covered by physics ticks
    int _resizeWidth = 0;           // a Resize waiting for the next frame; 0: none
    int _resizeHeight = 0;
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

template <class T, class S> S& Engine::InstallService(std::unique_ptr<S> service)
{
    static_assert(std::is_base_of_v<T, S> && std::is_base_of_v<EngineService, T>,
                  "an installed service is a T, and a T is a service");
    S& installed = *service;
    _services[std::type_index(typeid(T))] = std::move(service);
    return installed;
}

template <class T> T* Engine::FindService() const
{
    if constexpr (std::is_base_of_v<EngineService, T>)
    {
        auto it = _services.find(std::type_index(typeid(T)));
        if (it != _services.end())
            return static_cast<T*>(it->second.get());
    }
    auto provided = _provided.find(std::type_index(typeid(T)));
    return provided == _provided.end() ? nullptr : static_cast<T*>(provided->second);
}

template <class T> void Engine::ProvideService(T& instance)
{
    _provided[std::type_index(typeid(T))] = &instance;
}

template <class T> void Engine::WithdrawService(const T& instance)
{
    auto it = _provided.find(std::type_index(typeid(T)));
    if (it != _provided.end() && it->second == &instance)
        _provided.erase(it);
}

} // namespace Platform
