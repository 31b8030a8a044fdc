#include "platform/core/FramePacer.h"

#include <algorithm>

namespace Platform
{

FramePacer::FramePacer(Settings settings) : _settings(settings), _vsyncHolds(settings.vsync)
{
    // A display that says nothing of its rate is taken as the common 60 a second.
    if (!(_settings.displayRate > 0.0f))
        _settings.displayRate = 60.0f;
    _settings.idleRate = std::clamp(_settings.idleRate, 1.0f, _settings.displayRate);
}

bool FramePacer::Idle(double now) const
{
    return _started && now - _lastInput >= static_cast<double>(_settings.idleAfter);
}

double FramePacer::Interval(double now) const
{
    if (Idle(now))
        return 1.0 / static_cast<double>(_settings.idleRate);
    return _vsyncHolds ? 0.0 : 1.0 / static_cast<double>(_settings.displayRate);
}

void FramePacer::FrameStarted(double now, bool input)
{
    // The first frame counts as input: a game just opened is being looked at.
    if (input || !_started)
        _lastInput = now;
    _started = true;

    // Some drivers accept vsync and do not wait for it (virtual displays, some compositors): full-
    // rate frames that come much faster than the display shows them turn the cap on for good.
    if (_vsyncHolds && !Idle(now))
    {
        if (_windowFrames == 0)
            _windowStart = now;
        if (++_windowFrames > kVsyncWindow)
        {
            const double mean = (now - _windowStart) / static_cast<double>(_windowFrames - 1);
            _vsyncHolds = mean >= 0.75 / static_cast<double>(_settings.displayRate);
            _windowFrames = 0;
        }
    }
    else
        _windowFrames = 0;

    // Frames keep their cadence while they start on time, so waits rounded to whole milliseconds
    // do not add up; a late frame, or one woken early by input, starts a new cadence.
    const double interval = Interval(now);
    const bool onCadence = now >= _due && now - _due < interval;
    _due = (onCadence ? _due : now) + interval;
}

double FramePacer::WaitBeforeNext(double now) const
{
    return std::max(0.0, _due - now);
}

} // namespace Platform
