#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace Platform
{

// The time in which downloads and the waits for them are measured. The real one is the steady
// clock; a test gives one whose time moves only when the test says, so that a deadline passes
// exactly where the test wants it to and never because the machine is slow.
class WaitClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WaitClock() = default;

    // Safe to call from any thread.
    virtual TimePoint Now() const = 0;
    // Blocks on `changed`, whose mutex `lock` holds, until `ready()` is true or Now() has reached
    // `until`; `ready` is evaluated with the lock held.
    virtual void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                           TimePoint until, const std::function<bool()>& ready) = 0;

    // The steady clock, shared by everyone who asks.
    static std::shared_ptr<WaitClock> Real();
};

} // namespace Platform
