#pragma once

#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"

#include <cstdint>
#include <exception>
#include <functional>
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
// objects of a deferred destroy). An error thrown out of a routine body in the routine step ends
// that routine and goes to the fault handler (the scene's: logged, its component disabled); the
// other routines have their turn. Without a handler it is rethrown once they all have.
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

    using FaultHandler = std::function<void(Component* owner, std::exception_ptr error)>;
    void SetFaultHandler(FaultHandler handler) { _onFault = std::move(handler); }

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
    FaultHandler _onFault;
};

} // namespace Platform
