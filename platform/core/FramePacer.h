#pragma once

#include <cstdint>

namespace Platform
{

// Paces a windowed frame loop, so that a game nobody touches does not spend a battery: never more
// frames than the display shows (the display's vsync where the renderer has it and it holds,
// otherwise a cap at the display's rate), and a lower rate once no input has come for a while,
// when only slow drifting moves. Input brings the full rate back at the next frame. Times are
// seconds on any steady clock (the shell gives the real one, tests a simulated one).
class FramePacer
{
public:
    struct Settings
    {
        float displayRate = 60.0f; // frames a second the display shows
        bool vsync = false;        // the renderer's present waits for the display
        float idleRate = 20.0f;    // frames a second without input
        float idleAfter = 3.0f;    // seconds without input before the idle rate
    };

    explicit FramePacer(Settings settings);

    // At the start of each frame, after its events: input is true when any came with them.
    void FrameStarted(double now, bool input);
    // After the frame is shown: how long to wait for input before the next one (0: none).
    double WaitBeforeNext(double now) const;

    bool Idle(double now) const;
    // False once frames came faster than the display shows in spite of vsync: the cap then holds.
    bool VsyncHolds() const { return _vsyncHolds; }

private:
    // Seconds from one frame's start to the next; 0 where vsync paces the frames.
    double Interval(double now) const;

    static constexpr int kVsyncWindow = 30; // frames whose mean interval shows whether vsync holds

    Settings _settings;
    bool _vsyncHolds;
    bool _started = false;
    double _lastInput = 0.0;
    double _due = 0.0; // start of the next frame
    double _windowStart = 0.0;
    int _windowFrames = 0; // full-rate frames since _windowStart
};

} // namespace Platform
