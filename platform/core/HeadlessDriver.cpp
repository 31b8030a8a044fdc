#include "platform/core/HeadlessDriver.h"

#include "platform/base/Random.h"
#include "platform/core/Camera.h"
#include "platform/core/Screen.h"

#include <cmath>

namespace Platform
{

HeadlessDriver::HeadlessDriver(int width, int height, float frameStep) : _engine(Clock::Simulated(frameStep))
{
    _engine.GetService<Screen>().SetSize(width, height);
    // A test that sets no seed still plays the same every run, so that a failure can be repeated.
    Seed(1);
}

void HeadlessDriver::Seed(std::uint64_t seed)
{
    _engine.GetService<RandomSource>().Seed(seed);
    // A test's own calls into the game run outside the engine's frames: they repeat too.
    Random::SeedAll(seed);
}

void HeadlessDriver::StepFrame()
{
    _engine.Frame();
}

void HeadlessDriver::StepFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        _engine.Frame();
    }
}

int HeadlessDriver::AdvanceSeconds(float seconds)
{
    // Compare against the target in double: the clock sums float steps, and a 1e-9 slack keeps
    // 60 steps of 1/60 s from needing a 61st.
    const double target = _engine.GetClock().Time() + static_cast<double>(seconds) - 1e-9;
    int frames = 0;
    // With zero or negative seconds the target already lies behind the clock, so no frame runs and
    // the result is 0.
    while (_engine.GetClock().Time() < target)
    {
        _engine.Frame();
        ++frames;
    }
    return frames;
}

bool HeadlessDriver::StepUntil(const std::function<bool()>& condition, float maxSeconds)
{
    const double limit = _engine.GetClock().Time() + static_cast<double>(maxSeconds);
    // The condition is tested before the limit, so one that comes true in the last allowed frame
    // still counts. With maxSeconds 0 it is tested once and no frame runs.
    while (!condition())
    {
        if (_engine.GetClock().Time() >= limit)
        {
            return false;
        }
        _engine.Frame();
    }
    return true;
}

void HeadlessDriver::PointerDown(Vec2 screenPoint)
{
    GetInput().QueuePress(screenPoint);
    StepFrame();
}

void HeadlessDriver::PointerMove(Vec2 screenPoint)
{
    GetInput().QueueMove(screenPoint);
    StepFrame();
}

void HeadlessDriver::PointerUp(Vec2 screenPoint)
{
    GetInput().QueueRelease(screenPoint);
    StepFrame();
}

void HeadlessDriver::PressKey(Key key)
{
    GetInput().QueueKey(key);
    StepFrame();
}

void HeadlessDriver::Tap(Vec2 screenPoint)
{
    // The release comes one frame after the press, so a touch filter with a longer hold time drops
    // the tap.
    PointerDown(screenPoint);
    PointerUp(screenPoint);
}

void HeadlessDriver::Drag(Vec2 from, Vec2 to, float seconds)
{
    // For 0.1 s at 1/60 s a frame this gives 6: the press, five moves at 1/6 to 5/6 of the way,
    // and the release six frames after the press.
    const int frames =
        static_cast<int>(std::lround(static_cast<double>(seconds) / _engine.GetClock().SimulatedFrameStep()));
    if (frames <= 0)
    {
        // Queued directly because PointerDown and PointerUp would each step a frame of their own.
        GetInput().QueuePress(from);
        GetInput().QueueRelease(to);
        StepFrame();
        return;
    }
    PointerDown(from);
    for (int i = 1; i < frames; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        PointerMove(from + (to - from) * t);
    }
    PointerUp(to);
}

SceneObject* HeadlessDriver::Find(std::string_view name, bool includeInactive) const
{
    return _engine.GetScene().Find(name, includeInactive);
}

std::vector<SceneObject*> HeadlessDriver::FindAll(std::string_view name, bool includeInactive) const
{
    return _engine.GetScene().FindAll(name, includeInactive);
}

Vec2 HeadlessDriver::ScreenPointOf(Vec3 worldPoint)
{
    // The answer holds for the camera as it is now; ask again once it has moved.
    return _engine.GetService<Camera>().WorldToScreen(worldPoint).XY();
}

} // namespace Platform
