#pragma once

#include "platform/core/InvokeHandle.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace Platform
{

class Clock;
class Component;

// The delayed calls of one scene (Component::Invoke): each runs once, in the first delayed-call
// step of a later frame whose game time has reached its due time; calls due in the same step run
// in due-time order, then in the order they were made. A call made in a step waits for the next.
// A call that throws goes to the fault handler (the scene's: logged, its component disabled) and the
// step goes on; without a handler it ends the step, and the calls after it run in the next one.
class DelayedCallQueue
{
public:
    explicit DelayedCallQueue(const Clock& clock) : _clock(clock) {}

    InvokeHandle Add(Component* owner, std::function<void()> fn, float seconds);
    void Cancel(InvokeHandle handle);
    void CancelOwnedBy(const Component* owner);
    bool IsPending(InvokeHandle handle) const;
    std::size_t Count() const { return _calls.size(); }

    using FaultHandler = std::function<void(Component* owner, std::exception_ptr error)>;
    void SetFaultHandler(FaultHandler handler) { _onFault = std::move(handler); }

    void Run();
    void Clear()
    {
        _calls.clear();
        _due.clear();
    }

private:
    struct Call
    {
        std::uint64_t id = 0;
        Component* owner = nullptr;
        double due = 0.0;
        std::uint64_t frame = 0; // frame of the Invoke: never run in it
        std::function<void()> fn;
    };

    const Clock& _clock;
    std::vector<Call> _calls;
    std::vector<Call> _due; // the calls of the step under way
    std::uint64_t _nextId = 1;
    FaultHandler _onFault;
};

} // namespace Platform
