/*
 * Checks the engine's frame: the order of its steps, how physics ticks follow elapsed time, the
 * clock, the lifetime of services and how a resize is applied. Components and hooks write into a
 * string log owned by the test, and the tests compare it with the expected sequence after stepping
 * frames by hand. The log is declared before the driver, so it outlives the components that hold a
 * pointer to it.
 */
#include "platform/core/Engine.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Screen.h"
#include "platform/core/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Logs a word from each kind of per-frame work. Start sets up a routine, a tween and a delayed
// call, so that these steps show up in the log beside the component's own hooks.
class Phases : public Component
{
public:
    explicit Phases(std::vector<std::string>* log) : _log(log) {}

protected:
    void Start() override
    {
        _log->push_back("Start");
        StartRoutine(Loop());
        // Ten seconds outlast the test's two frames of 0.02 s, so the tween is still running in
        // the frame that is compared.
        Tween::Value(Object(), 0, 1, 10.0f, [this](float) { _log->push_back("tween"); });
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
            // Waits before it logs, so the routine writes nothing until it is resumed in a later
            // frame.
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
    // The frame is as long as one physics tick, so the compared frame holds exactly one
    // FixedUpdate and one physics step.
    HeadlessDriver driver(2400, 1080, 0.02f);
    driver.GetEngine().AddPhysicsStep([&](float dt) { log.push_back(dt == 0.02f ? "physics" : "bad step"); });
    driver.GetEngine().AddRenderHook([&] { log.push_back("render"); });
    driver.GetScene().CreateObject("o")->AddComponent<Phases>(&log);
    driver.StepFrame();
    // The first frame also holds Start and its setup; dropping it leaves one ordinary frame to
    // compare.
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
    // One second in ticks of 0.02 s gives 50; the 0.1 s frame below adds five more.
    EXPECT_EQ(ticks, 50);
    driver.GetEngine().Frame(0.1f); // a long frame catches up with several ticks
    EXPECT_EQ(ticks, 55);
    // Half a tick's worth of time, so no tick is due yet.
    driver.GetEngine().Frame(0.01f);
    EXPECT_EQ(ticks, 55);
    driver.GetEngine().RemovePhysicsStep(id);
    driver.GetEngine().Frame(0.1f);
    EXPECT_EQ(ticks, 55);
}

TEST(EngineTest, SimulatedClockCountsExactlyAndRealClockIsBounded)
{
    Clock sim = Clock::Simulated(0.25f);
    // Without an argument the frame takes the clock's own 0.25 s; the next one passes 0.5 s
    // instead, giving 0.75 s in total.
    sim.BeginFrame();
    sim.BeginFrame(0.5f);
    EXPECT_DOUBLE_EQ(sim.Time(), 0.75);
    EXPECT_DOUBLE_EQ(sim.RealTimeSinceStartup(), 0.75);
    EXPECT_FLOAT_EQ(sim.FrameTime(), 0.5f);
    EXPECT_EQ(sim.FrameCount(), 2u);

    Clock real = Clock::Real();
    const float first = real.BeginFrame(100.0f); // a real clock measures; it ignores the length given
    EXPECT_GE(first, 0.0f);
    EXPECT_LE(first, Clock::MaxRealFrame);
    // The real time may run ahead of the frame time, since a frame's length is capped; the
    // millisecond allows for rounding.
    EXPECT_GE(real.RealTimeSinceStartup(), real.Time() - 1e-3);
}

namespace
{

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
    // FindService only looks, so it returns null here; GetService makes the service on first use
    // and returns the same one afterwards.
    EXPECT_EQ(engine->FindService<Counter>(), nullptr);
    Counter& counter = engine->GetService<Counter>();
    EXPECT_EQ(&engine->GetService<Counter>(), &counter);
    engine->GetScene().CreateObject("o")->AddComponent<UsesServiceAtTheEnd>();
    // Destroying the engine runs OnDestroy, which increments the counter, so the scene has to go
    // before the services do.
    engine.reset(); // must not touch a freed service
}

namespace
{

// Says what the screen was when it was resized and let go of.
class Layout : public Component
{
public:
    explicit Layout(std::vector<std::string>* log) : _log(log) {}
    // Accepts any point, so the press lands whatever the object's position.
    bool HitTest(Vec2) const override { return true; }
    void OnPointerUp(Vec2 at) override
    {
        _log->push_back("up " + std::to_string(static_cast<int>(at.x)) + " on " + Size());
    }

protected:
    void OnScreenResized() override { _log->push_back(Object()->Name() + " laid out for " + Size()); }

private:
    // Reads the screen at the moment of the call, so each log line shows which size stood when the
    // hook ran.
    std::string Size() const
    {
        const Screen& screen = GetEngine().GetService<Screen>();
        return std::to_string(screen.Width()) + "x" + std::to_string(screen.Height());
    }
    std::vector<std::string>* _log;
};

} // namespace

// A resize takes effect in the next frame: a press is let go while the old size stands, then every
// woken component, a hidden one too, lays out once for the new size; the same size again is no change.
TEST(EngineTest, AResizeLetsGoOfThePressThenLaysEveryComponentOutOnce)
{
    std::vector<std::string> log;
    HeadlessDriver driver(400, 300);
    driver.GetScene().CreateObject("shown")->AddComponent<Layout>(&log);
    SceneObject* hidden = driver.GetScene().CreateObject("hidden");
    hidden->AddComponent<Layout>(&log);
    // Wakes both components before one is hidden; a component that was not woken would not be laid
    // out.
    driver.StepFrame();
    hidden->SetActive(false);
    driver.GetScene().CreateObject("never woken")->SetActive(false);
    driver.PointerDown({100, 50});
    // No frame runs between the move and the resize, and the release still reports the moved
    // position, x = 120.
    driver.PointerMove({120, 50});

    driver.GetEngine().Resize(300, 400);
    EXPECT_TRUE(log.empty()) << "nothing before the next frame";
    EXPECT_EQ(driver.GetEngine().GetService<Screen>().Width(), 400);
    driver.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"up 120 on 400x300", "shown laid out for 300x400",
                                             "hidden laid out for 300x400"}));
    EXPECT_TRUE(driver.GetInput().PointerWentUp());
    EXPECT_EQ(driver.GetInput().PressedObject(), nullptr);

    log.clear();
    // The resize has already ended this press, so the real release must not log a second "up".
    driver.PointerUp({120, 50}); // the finger lifts at last: nothing is held any more
    driver.GetEngine().Resize(300, 400);
    driver.StepFrame();
    driver.GetEngine().Resize(0, 10); // refused
    driver.StepFrame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(driver.GetEngine().GetService<Screen>().Height(), 400);
}
