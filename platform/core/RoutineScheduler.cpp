#include "platform/core/RoutineScheduler.h"

#include "platform/core/Clock.h"
#include "platform/core/Component.h"

#include <algorithm>

namespace Platform
{

RoutineScheduler::RoutineScheduler(const Clock& clock) : _clock(clock) {}

RoutineScheduler::~RoutineScheduler()
{
    // The owners may be gone by now: the scene reaps its routines before it frees its objects.
    for (auto& r : _routines)
    {
        r->stopped = true;
        r->owner = nullptr;
    }
    Reap();
}

double RoutineScheduler::Now() const
{
    return _clock.Time();
}

std::uint64_t RoutineScheduler::Frame() const
{
    return _clock.FrameCount();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine)
{
    Routine::Handle root = routine.Release();
    if (!root)
    {
        return {};
    }
    auto state = std::make_unique<Routine::State>();
    state->id = _nextId++;
    state->scheduler = this;
    state->owner = owner;
    state->root = root;
    state->leaf = root;
    // Must be set before the first resume, since the awaiters reach the scheduler through it.
    root.promise().state = state.get();
    if (owner != nullptr)
    {
        ++owner->_routineCount;
    }
    // The State lives on the heap, so this reference survives the list growing when the body
    // starts more routines.
    Routine::State& s = *state;
    _routines.push_back(std::move(state));
    Resume(s);
    if (s.done && s.root.promise().error)
    {
        // The body failed before its first wait: the starter gets the error, as from a call.
        std::exception_ptr error = std::exchange(s.root.promise().error, nullptr);
        std::rethrow_exception(error);
    }
    return RoutineHandle{s.id};
}

void RoutineScheduler::Resume(Routine::State& state)
{
    // A count rather than a flag, because a body may start another routine and nest this call.
    ++_resuming;
    state.leaf.resume();
    --_resuming;
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    for (auto& r : _routines)
    {
        if (r->id == handle.id)
        {
            r->stopped = true;
            return;
        }
    }
}

void RoutineScheduler::StopOwnedBy(const Component* owner)
{
    // Ended routines count until they are reaped, so zero means none in the list belongs to this
    // owner and the search can be skipped.
    if (owner->_routineCount == 0)
    {
        return;
    }
    for (auto& r : _routines)
    {
        if (r->owner == owner)
        {
            r->stopped = true;
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    for (const auto& r : _routines)
    {
        if (r->id == handle.id)
        {
            return !r->done && !r->stopped;
        }
    }
    return false;
}

void RoutineScheduler::Wake(std::uint64_t id)
{
    for (auto& r : _routines)
    {
        if (r->id == id && r->waitsForWake)
        {
            r->waitsForWake = false;
            r->resumeAt = Now();
            // A routine woken in frame 12 resumes in frame 13 at the earliest, even if Run has not
            // reached it yet.
            r->waitFrame = Frame();
            return;
        }
    }
}

void RoutineScheduler::Run()
{
    const double now = _clock.Time();
    const std::uint64_t frame = _clock.FrameCount();
    const std::size_t count = _routines.size(); // routines started during the step wait for the next
    for (std::size_t i = 0; i < count; ++i)
    {
        Routine::State& s = *_routines[i];
        if (s.done || s.stopped || s.waitsForWake || frame <= s.waitFrame || now < s.resumeAt)
        {
            continue;
        }
        Resume(s);
        if (s.done && s.root.promise().error)
        {
            if (_onFault)
            {
                // The handler may stop routines; the list itself stays as it is until Reap.
                _onFault(s.owner, std::exchange(s.root.promise().error, nullptr));
            }
            else if (!_error)
            {
                _error = s.root.promise().error;
            }
        }
    }
    Reap();
    if (_error)
    {
        std::rethrow_exception(std::exchange(_error, nullptr));
    }
}

void RoutineScheduler::Reap()
{
    // A frame that is running must not be destroyed; the marks stay set for a later Reap.
    if (_resuming > 0)
    {
        return;
    }
    // Take the dead out of the list before destroying their frames: a frame's destructors may
    // start or stop other routines.
    std::vector<std::unique_ptr<Routine::State>> dead;
    // The stable partition keeps the survivors in starting order, which is the order Run resumes
    // them in.
    auto keep = std::stable_partition(_routines.begin(), _routines.end(),
                                      [](const auto& r) { return !r->done && !r->stopped; });
    std::move(keep, _routines.end(), std::back_inserter(dead));
    _routines.erase(keep, _routines.end());
    for (auto& r : dead)
    {
        if (r->owner != nullptr)
        {
            --r->owner->_routineCount;
        }
        r->root.destroy();
    }
}

} // namespace Platform
