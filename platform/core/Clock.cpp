/*
 * Moves frame time, game time and the frame count forward together in one of two BeginFrame
 * overloads, each of which hands over to the other when the clock is not of its kind.
 */
#include "platform/core/Clock.h"

#include <algorithm>

namespace Platform
{

Clock::Clock(bool simulated, float frameStep) : _simulated(simulated), _frameStep(frameStep) {}

Clock Clock::Real()
{
    return Clock(false, 1.0f / 60.0f);
}

Clock Clock::Simulated(float frameStep)
{
    return Clock(true, frameStep);
}

double Clock::RealTimeSinceStartup() const
{
    if (_simulated)
    {
        return _time;
    }
    return std::chrono::duration<double>(SteadyClock::now() - _startedAt).count();
}

float Clock::BeginFrame()
{
    if (_simulated)
    {
        return BeginFrame(_frameStep);
    }
    const SteadyClock::time_point now = SteadyClock::now();
    const float measured = std::chrono::duration<float>(now - _lastFrameAt).count();
    _lastFrameAt = now;
    // After a 2 s stall the frame counts as 1/3 s. _lastFrameAt has already moved to now, so the
    // excess is dropped, not carried into the next frame.
    _frameTime = std::clamp(measured, 0.0f, MaxRealFrame);
    _time += _frameTime;
    ++_frame;
    return _frameTime;
}

float Clock::BeginFrame(float seconds)
{
    if (!_simulated)
    {
        return BeginFrame();
    }
    _frameTime = std::max(seconds, 0.0f);
    _time += _frameTime;
    ++_frame;
    return _frameTime;
}

} // namespace Platform
