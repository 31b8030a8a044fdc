#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace Platform
{

class Component;
class RoutineScheduler;

// A stepwise routine: a C++20 coroutine that runs across frames, started on a component with
// Component::StartRoutine and stopped with it (see RoutineScheduler for when it resumes).
//
//     Routine QELSwipeHint::ShowSwipe()
//     {
//         co_await Wait(5.0f);      // seconds of game time
//         co_await NextFrame();     // the next frame's routine step
//         co_await Blink(3);        // another routine, run to its end as one step
//         co_await Tween::Scale(Object(), {1, 1, 1}, 0.2f); // a tween, until it has ended
//     }
//
// A routine body starts at once, in StartRoutine, and runs to its first wait. Pass state as
// parameters: a capturing lambda that returns a Routine dangles, its captures die before the body
// runs. A Routine object that was never started destroys its frame unrun.
class Routine
{
public:
    struct State; // the scheduler's record of one started routine
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type
    {
        State* state = nullptr;               // set when started or awaited
        std::coroutine_handle<> continuation; // the routine awaiting this one, when nested
        std::exception_ptr error;

        Routine get_return_object() noexcept { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // co_await Wait(seconds): resumes in the first later frame whose game time has reached
    // the time of the call plus seconds.
    struct WaitForSeconds
    {
        float seconds = 0.0f;

        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    // co_await NextFrame(): resumes in the next frame's routine step.
    struct WaitForNextFrame
    {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    // co_await on another routine runs it inside this one; an error in it is rethrown here.
    struct NestedAwaiter
    {
        Handle child;

        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{_handle}; }

    // Hands the frame over to the scheduler.
    Handle Release() noexcept { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}

    Handle _handle;
};

// The scheduler's record of one started routine; the awaiters write the wait into it.
struct Routine::State
{
    std::uint64_t id = 0;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;   // the component that started it
    Handle root;                  // owned: destroying it destroys the nested frames too
    std::coroutine_handle<> leaf; // the innermost frame, the one to resume
    double resumeAt = 0.0;        // game time, for a timed wait
    std::uint64_t waitFrame = 0;  // frame of the wait; never resumed in that same frame
    bool waitsForWake = false;    // awaiting something that calls RoutineScheduler::Wake, a tween
    bool done = false;
    bool stopped = false;
};

} // namespace Platform
