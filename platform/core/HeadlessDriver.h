#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace Platform
{

class SceneObject;

// Runs an engine with no window: a simulated clock, a set screen size (2400 x 1080 unless told),
// and scripted pointer input. Tests and the shell's autoplay build their scene on GetScene() and
// drive it with the calls below; each pointer call queues its event and steps one frame, so that
// frame sees it. The screen size is the engine's own: drivers of different sizes may coexist.
class HeadlessDriver
{
public:
    explicit HeadlessDriver(int width = 2400, int height = 1080, float frameStep = 1.0f / 60.0f);

    Engine& GetEngine() { return _engine; }
    Scene& GetScene() { return _engine.GetScene(); }
    Input& GetInput() { return _engine.GetInput(); }
    const Clock& GetClock() const { return _engine.GetClock(); }
    // Seeds the engine's random source and every generator made afterwards, in its frames or not.
    void Seed(std::uint64_t seed);

    void StepFrame();
    void StepFrames(int count);
    // Whole frames until at least `seconds` more game time has passed; returns how many.
    int AdvanceSeconds(float seconds);
    // Steps until the condition holds (checked before each frame) or maxSeconds pass;
    // true when it held.
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds);

    void PointerDown(Vec2 screenPoint);
    void PointerMove(Vec2 screenPoint);
    void PointerUp(Vec2 screenPoint);
    // Press and release at one point, in two frames.
    void Tap(Vec2 screenPoint);
    // Presses at `from`, moves along the straight line one step per frame, and releases at `to`
    // `seconds` after the press (in the same frame as the press when that rounds to no frame).
    void Drag(Vec2 from, Vec2 to, float seconds);

    // Queues the key and steps one frame.
    void PressKey(Key key);

    SceneObject* Find(std::string_view name, bool includeInactive = false) const;
    std::vector<SceneObject*> FindAll(std::string_view name, bool includeInactive = false) const;
    // Where a world point is on the screen, in pixels (for aiming the pointer at objects).
    Vec2 ScreenPointOf(Vec3 worldPoint);

private:
    Engine _engine;
};

} // namespace Platform
