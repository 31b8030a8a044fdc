#pragma once

#include "platform/net/WaitClock.h"

#include <atomic>

namespace QEL::Testing
{

// A wait clock whose time moves only when the test says: by Advance, or, with jumps on, to the end of
// every wait that would otherwise block (a stalled download then times out at once, whatever the
// machine's speed). With jumps off, a wait ends only when what it waits for has happened.
class ManualClock : public Platform::WaitClock
{
public:
    explicit ManualClock(bool jumpOnWait = false) : _jumpOnWait(jumpOnWait) {}

    TimePoint Now() const override { return TimePoint(std::chrono::nanoseconds(_now.load())); }
    void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, TimePoint until,
                   const std::function<bool()>& ready) override
    {
        if (ready())
            return;
        if (_jumpOnWait)
        {
            if (until > Now())
                _now = until.time_since_epoch().count();
            return;
        }
        changed.wait(lock, ready);
    }

    void Advance(std::chrono::nanoseconds by) { _now += by.count(); }

private:
    std::atomic<std::int64_t> _now{0}; // nanoseconds
    bool _jumpOnWait;
};

} // namespace QEL::Testing
