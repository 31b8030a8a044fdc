/*
 * Checks the engine's frame loop, its clocks and the lifetime of its services. A component and two
 * engine hooks write to one shared log to show the order of steps within a frame, and a counter
 * shows how many physics ticks come from given frame lengths. The last test uses a service while
 * the engine is being torn down.
 */
#include "platform/core/Engine.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{

class Phases : public Component
{
public:
    explicit Phases(std::vector<std::string>* log) : _log(log) {}

protected:
    void Start() override
    {
        _log->push_back("Start");
        StartRoutine(Loop());
        Tween::Value(Object(), 0, 1, 10.0f, [this](float) { _log->push_back("tween"); });
        // Even with no delay the call waits for the frame after Start, so it shows up in the
        // second frame's log.
        Invoke([this] { _log->push_back("delayed"); }, 0.0f);
    }
    void FixedUpdate() override { _log->push_back("FixedUpdate"); }
    void Update() override { _log->push_back("Update"); }
    void LateUpdate() override { _log->push_back("LateUpdate"); }

private:
    Routine Loop()
    {
        for (;;)
        {
            co_await NextFrame();
            _log->push_back("routine");
        }
    }

    std::vector<std::string>* _log;
};

} // namespace

TEST(EngineTest, FrameRunsItsStepsInOrder)
{
    std::vector<std::string> log;
    // A frame of 0.02 s holds exactly one physics tick, so FixedUpdate and the physics step are
    // each logged once per frame.
    HeadlessDriver driver(2400, 1080, 0.02f);
    driver.GetEngine().AddPhysicsStep([&](float dt) { log.push_back(dt == 0.02f ? "physics" : "bad step"); });
    driver.GetEngine().AddRenderHook([&] { log.push_back("render"); });
    driver.GetScene().CreateObject("o")->AddComponent<Phases>(&log);
    driver.StepFrame();
    // The first frame also contains Start and its setup; the second shows the order of an ordinary
    // frame.
    log.clear();
    driver.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "physics", "Update", "routine", "delayed",
                                             "tween", "LateUpdate", "render"}));
}

TEST(EngineTest, PhysicsTicksFollowAccumulatedTime)
{
    HeadlessDriver driver;
    int ticks = 0;
    const int id = driver.GetEngine().AddPhysicsStep([&](float) { ++ticks; });
    driver.AdvanceSeconds(1.0f); // 60 frames of 1/60 s
    // Ticks are 0.02 s long: 1 s gives 50, a frame of 0.1 s adds 5, and one of 0.01 s is too short
    // to add another.
    EXPECT_EQ(ticks, 50);
    driver.GetEngine().Frame(0.1f); // a long frame catches up with several ticks
    EXPECT_EQ(ticks, 55);
    driver.GetEngine().Frame(0.01f);
    EXPECT_EQ(ticks, 55);
    driver.GetEngine().RemovePhysicsStep(id);
    driver.GetEngine().Frame(0.1f);
    EXPECT_EQ(ticks, 55);
}

TEST(EngineTest, SimulatedClockCountsExactlyAndRealClockIsBounded)
{
    Clock sim = Clock::Simulated(0.25f);
    sim.BeginFrame();
    // A length given here replaces the clock's own step for this frame only: 0.25 + 0.5 = 0.75.
    sim.BeginFrame(0.5f);
    EXPECT_DOUBLE_EQ(sim.Time(), 0.75);
    EXPECT_DOUBLE_EQ(sim.RealTimeSinceStartup(), 0.75);
    EXPECT_FLOAT_EQ(sim.FrameTime(), 0.5f);
    EXPECT_EQ(sim.FrameCount(), 2u);

    Clock real = Clock::Real();
    const float first = real.BeginFrame(100.0f); // a real clock measures; it ignores the length given
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, Clock::MaxRealFrame);
    EXPECT_GE(real.RealTimeSinceStartup(), real.Time() - 1e-3);
}

namespace
{

// Built with its engine as the argument on the first GetService; FindService alone does not create
// it.
struct Counter : EngineService
{
    explicit Counter(Engine&) {}
    int value = 0;
};

// Reaches a service in OnDestroy, during the engine's teardown.
class UsesServiceAtTheEnd : public Component
{
protected:
    void OnDestroy() override { ++GetEngine().GetService<Counter>().value; }
};

} // namespace

TEST(EngineTest, ServicesAreMadeOnceAndOutliveTheScene)
{
    auto engine = std::make_unique<Engine>();
    EXPECT_EQ(engine->FindService<Counter>(), nullptr);
    Counter& counter = engine->GetService<Counter>();
    EXPECT_EQ(&engine->GetService<Counter>(), &counter);
    // No frame is run, so OnDestroy comes from the engine's teardown and still needs the counter
    // to be alive.
    engine->GetScene().CreateObject("o")->AddComponent<UsesServiceAtTheEnd>();
    engine.reset(); // must not touch a freed service
}
