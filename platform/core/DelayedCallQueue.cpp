/*
 * Keeps waiting calls in one list and moves those that are due into a second one, which Run then
 * works through by index. Add touches only the waiting list, so callbacks can queue more calls
 * while a step is under way. Cancelling has to look in both lists.
 */
#include "platform/core/DelayedCallQueue.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace Platform
{

InvokeHandle DelayedCallQueue::Add(Component* owner, std::function<void()> fn, float seconds)
{
    Call call;
    call.id = _nextId++;
    call.owner = owner;
    // A zero or negative delay is due at once; the frame stored next still holds it back until a
    // later frame.
    call.due = _clock.Time() + static_cast<double>(seconds);
    call.frame = _clock.FrameCount();
    call.fn = std::move(fn);
    _calls.push_back(std::move(call));
    return InvokeHandle{_calls.back().id};
}

void DelayedCallQueue::Cancel(InvokeHandle handle)
{
    std::erase_if(_calls, [&](const Call& c) { return c.id == handle.id; });
    for (Call& c : _due)
    {
        if (c.id == handle.id)
        {
            // Emptied rather than erased, because Run may be indexing this list and erasing would
            // shift its entries.
            c.fn = nullptr;
        }
    }
}

void DelayedCallQueue::CancelOwnedBy(const Component* owner)
{
    std::erase_if(_calls, [&](const Call& c) { return c.owner == owner; });
    for (Call& c : _due)
    {
        if (c.owner == owner)
        {
            c.fn = nullptr;
        }
    }
}

bool DelayedCallQueue::IsPending(InvokeHandle handle) const
{
    return std::any_of(_calls.begin(), _calls.end(), [&](const Call& c) { return c.id == handle.id; }) ||
           std::any_of(_due.begin(), _due.end(), [&](const Call& c) { return c.id == handle.id && c.fn; });
}

void DelayedCallQueue::Run()
{
    const double now = _clock.Time();
    const std::uint64_t frame = _clock.FrameCount();
    _due.clear();
    // In frame 10 at time 2.5, a call from frame 9 due at 2.5 is taken, while one made in frame 10
    // with no delay stays.
    auto notDue = std::stable_partition(_calls.begin(), _calls.end(),
                                        [&](const Call& c) { return c.frame >= frame || c.due > now; });
    std::move(notDue, _calls.end(), std::back_inserter(_due));
    _calls.erase(notDue, _calls.end());
    std::stable_sort(_due.begin(), _due.end(), [](const Call& a, const Call& b) { return a.due < b.due; });

    // The due calls stay where Cancel can reach them: one call may cancel another due in this step.
    // Without a fault handler a call that throws ends the step; the calls after it go back and run
    // in the next one.
    std::size_t i = 0;
    try
    {
        for (; i < _due.size(); ++i)
        {
            if (_due[i].fn)
            {
                // Moved out before it runs, so IsPending is already false for a call inside its
                // own callback.
                std::function<void()> fn = std::move(_due[i].fn);
                _due[i].fn = nullptr;
                if (!_onFault)
                {
                    fn();
                    continue;
                }
                try
                {
                    fn();
                }
                catch (...)
                {
                    // An exception from the handler itself reaches the outer catch and ends the
                    // step.
                    _onFault(_due[i].owner, std::current_exception());
                }
            }
        }
    }
    catch (...)
    {
        // Starts after the call that threw, so that one is not retried; cancelled entries are
        // dropped.
        for (std::size_t k = i + 1; k < _due.size(); ++k)
        {
            if (_due[k].fn)
            {
                _due[k].frame = 0;
                _calls.push_back(std::move(_due[k]));
            }
        }
        _due.clear();
        throw;
    }
    _due.clear();
}

} // namespace Platform
