/*
 * Supplies the real clock: one stateless wrapper over the standard steady clock, made on first
 * request and shared afterwards.
 */
#include "platform/net/WaitClock.h"

namespace Platform
{
namespace
{

class SteadyWaitClock : public WaitClock
{
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    void WaitUntil(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, TimePoint until,
                   const std::function<bool()>& ready) override
    {
        // The predicate form tests `ready` again after each wakeup, so a spurious one does not end
        // the wait.
        changed.wait_until(lock, until, ready);
    }
};

} // namespace

std::shared_ptr<WaitClock> WaitClock::Real()
{
    static const std::shared_ptr<WaitClock> real = std::make_shared<SteadyWaitClock>();
    return real;
}

} // namespace Platform
