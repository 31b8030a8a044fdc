#pragma once

#include <chrono>
#include <cstdint>

namespace Platform
{

// The engine's time, sampled once per frame: frame time, the fixed physics step, game time and
// real time since start-up. A real clock measures the wall clock (a frame longer than 1/3 s
// counts as 1/3 s, so that a stall does not flood the physics steps); a simulated clock advances
// by exactly the time it is given, which makes every run reproducible.
class Clock
{
public:
    static constexpr float FixedStep = 0.02f; // seconds per physics step
    static constexpr float MaxRealFrame = 1.0f / 3.0f;

    static Clock Real();
    static Clock Simulated(float frameStep = 1.0f / 60.0f);

    bool IsSimulated() const { return _simulated; }
    float FrameTime() const { return _frameTime; }
    float FixedDeltaTime() const { return FixedStep; }
    // Game time at the start of the current frame, in seconds.
    double Time() const { return _time; }
    // Real clock: wall seconds since the clock was made, read at the call. Simulated: Time().
    double RealTimeSinceStartup() const;
    std::uint64_t FrameCount() const { return _frame; }
    float SimulatedFrameStep() const { return _frameStep; }
    void SetSimulatedFrameStep(float seconds) { _frameStep = seconds; }

    // Starts a frame: the real clock measures, the simulated one takes its frame step.
    float BeginFrame();
    // Starts a frame of the given length (simulated clocks only; a real clock ignores it).
    float BeginFrame(float seconds);

private:
    using SteadyClock = std::chrono::steady_clock;

    explicit Clock(bool simulated, float frameStep);

    bool _simulated;
    float _frameStep;
    float _frameTime = 0.0f;
    double _time = 0.0;
    std::uint64_t _frame = 0;
    SteadyClock::time_point _startedAt = SteadyClock::now();
    SteadyClock::time_point _lastFrameAt = _startedAt;
};

} // namespace Platform
