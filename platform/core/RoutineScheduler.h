#pragma once

#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

class Clock;
class Component;

// Runs the routines of one scene in the frame loop's routine step, in the order they were
// started. A routine belongs to the component that started it and is stopped when that
// component's object is deactivated or destroyed.
//
// A routine is never destroyed while it is being resumed: Stop only marks it, and the frames of
// stopped and finished routines are destroyed after the step (or by the scene before it frees the
// objects of a deferred destroy). An error thrown out of a routine body ends that routine and is
// rethrown out of the routine step once every other routine has had its turn.
class RoutineScheduler
{
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the body at once up to its first wait; the handle names it even if it already ended.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    // Ends the wait of a routine parked on something (a tween): it resumes in the next frame's
    // routine step. Harmless for a routine that has ended, and safe during any step.
    void Wake(std::uint64_t id);

    // The frame loop's routine step.
    void Run();
    // Destroys the frames of stopped and finished routines (no-op while a routine is resumed).
    void Reap();

    std::size_t Count() const { return _routines.size(); }
    double Now() const;
    std::uint64_t Frame() const;

private:
    void Resume(Routine::State& state);

    const Clock& _clock;
    std::vector<std::unique_ptr<Routine::State>> _routines; // in start order; stable addresses
    std::uint64_t _nextId = 1;
    int _resuming = 0; // depth of routines being resumed right now
    std::exception_ptr _error;
};

} // namespace Platform
