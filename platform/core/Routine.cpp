/*
 * Passes control between coroutine frames and records in the shared State which frame resumes next
 * and when. Timed waits store the innermost frame and its due time; awaiting a routine makes the
 * child innermost, and its end gives that place back to the parent.
 */
#include "platform/core/Routine.h"

#include "platform/core/RoutineScheduler.h"

namespace Platform
{

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (_handle)
        {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle)
    {
        _handle.destroy();
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    promise_type& p = h.promise();
    if (p.continuation)
    {
        p.state->leaf = p.continuation;
        // The parent continues at once, in the same game frame.
        return p.continuation;
    }
    if (p.state != nullptr)
    {
        p.state->done = true;
    }
    return std::noop_coroutine();
}

void Routine::WaitForSeconds::await_suspend(Handle h) const noexcept
{
    State& s = *h.promise().state;
    s.leaf = h;
    s.resumeAt = s.scheduler->Now() + static_cast<double>(seconds);
    s.waitFrame = s.scheduler->Frame();
}

void Routine::WaitForNextFrame::await_suspend(Handle h) const noexcept
{
    State& s = *h.promise().state;
    s.leaf = h;
    // The time is already due, so waitFrame alone holds the routine back until the next frame.
    s.resumeAt = s.scheduler->Now();
    s.waitFrame = s.scheduler->Frame();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept
{
    promise_type& p = child.promise();
    p.state = parent.promise().state;
    p.continuation = parent;
    p.state->leaf = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() const
{
    // An error climbs one awaiting routine at a time until one catches it or the root ends with
    // it.
    if (child && child.promise().error)
    {
        std::rethrow_exception(child.promise().error);
    }
}

} // namespace Platform
