#include "platform/core/Engine.h"

#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Screen.h"

namespace Platform
{

Engine::Engine(Clock clock) : _clock(clock), _scene(std::make_unique<Scene>(*this)) {}

Engine::~Engine()
{
    // The scene goes first, while the services and hooks it may use in OnDestroy still exist.
    _scene.reset();
}

void Engine::Frame()
{
    RunFrame(_clock.BeginFrame());
}

void Engine::Frame(float seconds)
{
    RunFrame(_clock.BeginFrame(seconds));
}

void Engine::RunFrame(float seconds)
{
    // Whatever the frame makes a generator for (a routine's shuffle, a physics step) draws from this
    // engine's seeds, and what it logs goes to this engine's log.
    const Random::SeedScope seeds(GetService<RandomSource>().Seeds());
    const EngineLog::Scope log(GetService<EngineLog>());
    // Start hooks also run before the input step, so a press never reaches an object that has
    // not started, and again after it for objects that handlers made.
    _scene->RunStarts();
    _input.ApplyEvents(*_scene, _clock.Time());
    if (_resizeWidth > 0)
    {
        Screen& screen = GetService<Screen>();
        const bool changed = screen.Width() != _resizeWidth || screen.Height() != _resizeHeight;
        // Let go while the old layout stands: the card stays where the finger left it.
        if (changed)
            _input.LetGo(_clock.Time());
        screen.SetSize(_resizeWidth, _resizeHeight);
        _resizeWidth = 0;
        _resizeHeight = 0;
        if (changed)
            _scene->RunScreenResized();
    }
    _scene->RunStarts();

    // A tolerance keeps float frame times (1/60 s) from losing a step to rounding.
    constexpr double Tolerance = 1e-7;
    _fixedAccumulator += seconds;
    while (_fixedAccumulator + Tolerance >= Clock::FixedStep)
    {
        _fixedAccumulator -= Clock::FixedStep;
        _scene->RunFixedUpdate();
        for (std::size_t i = 0; i < _physicsSteps.size(); ++i)
        {
            // A copy: a step may add hooks, which may move the list.
            if (std::function<void(float)> fn = _physicsSteps[i].fn)
            {
                try
                {
                    fn(Clock::FixedStep);
                }
                catch (...)
                {
                    _scene->Fault(nullptr, nullptr, "a physics step", std::current_exception());
                }
            }
        }
    }
    std::erase_if(_physicsSteps, [](const Hook& h) { return !h.fn; });

    _scene->RunStarts();
    _scene->RunUpdate();
    _scene->RunRoutines();
    _scene->RunDelayedCalls();
    _scene->RunTweens(seconds);
    _scene->RunLateUpdate();
    _scene->RunDestroys();

    for (std::size_t i = 0; i < _renderHooks.size(); ++i)
    {
        if (std::function<void(float)> fn = _renderHooks[i].fn)
        {
            try
            {
                fn(0.0f);
            }
            catch (...)
            {
                _scene->Fault(nullptr, nullptr, "a render hook", std::current_exception());
            }
        }
    }
    std::erase_if(_renderHooks, [](const Hook& h) { return !h.fn; });
}

void Engine::Resize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    _resizeWidth = width;
    _resizeHeight = height;
}

int Engine::AddPhysicsStep(std::function<void(float)> fn)
{
    _physicsSteps.push_back({_nextHookId, std::move(fn)});
    return _nextHookId++;
}

void Engine::RemovePhysicsStep(int id)
{
    for (Hook& h : _physicsSteps)
    {
        if (h.id == id)
        {
            h.fn = nullptr;
        }
    }
}

int Engine::AddRenderHook(std::function<void()> fn)
{
    _renderHooks.push_back({_nextHookId, [fn = std::move(fn)](float) { fn(); }});
    return _nextHookId++;
}

void Engine::RemoveRenderHook(int id)
{
    for (Hook& h : _renderHooks)
    {
        if (h.id == id)
        {
            h.fn = nullptr;
        }
    }
}

} // namespace Platform
