/*
 * Checks the coroutine routines that components run across frames: when they resume, what ends
 * them and where their errors go. Stepper supplies small routine bodies that record frame numbers
 * or marker values such as 1000, and World bundles it with a driver and an object. A test starts a
 * body through StartRoutine, steps the driver and reads the record. The frame in which a routine
 * starts matters, because its body runs up to the first wait inside that call.
 */
#include "platform/core/Routine.h"

#include "platform/base/LogCapture.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Platform;

namespace
{

class Stepper : public Component
{
public:
    std::vector<std::uint64_t> resumedAt; // frame numbers of each step
    bool finished = false;
    int* destroyedLocals = nullptr; // counts routine frames torn down, outliving this component

    Routine WaitThenMark(float seconds)
    {
        co_await Wait(seconds);
        resumedAt.push_back(GetEngine().GetClock().FrameCount());
        finished = true;
    }

    // Records before it waits, so Frames(3) started in frame 1 writes 1, 2 and 3 and finishes in
    // frame 4. With a count of 0 it would finish without waiting.
    Routine Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            resumedAt.push_back(GetEngine().GetClock().FrameCount());
            co_await NextFrame();
        }
        finished = true;
    }

    Routine Outer()
    {
        resumedAt.push_back(1000);
        co_await WaitThenMark(0.5f);
        resumedAt.push_back(2000);
    }

    struct Guard
    {
        int* count;
        ~Guard() { ++*count; }
    };

    // The wait is far longer than the test runs, so the guard can only be destroyed by tearing the
    // suspended frame down. The guard copies the pointer and uses it unchecked, so destroyedLocals
    // must be set before the start.
    Routine Guarded()
    {
        Guard guard{destroyedLocals};
        co_await Wait(100.0f);
    }

    Routine Throws()
    {
        // Waiting first makes the error come up in a later frame and not inside StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }

    Routine CatchesNested()
    {
        try
        {
            co_await Throws();
        }
        catch (const std::runtime_error&)
        {
            resumedAt.push_back(3000);
        }
        finished = true;
    }

    Routine ThrowsAtOnce()
    {
        throw std::logic_error("no first step");
        // Not reached, but it makes the function a coroutine. Without it the error would leave the
        // plain call, before StartRoutine had a routine to run.
        co_return;
    }

    Routine StopsItself(RoutineHandle* self)
    {
        // The handle is stored when StartRoutine returns, and the body already runs inside that
        // call. Waiting a frame gives the caller time to fill it in.
        co_await NextFrame();
        StopRoutine(*self);
        co_await NextFrame();
        finished = true; // never reached
    }
};

struct World
{
    // Comes before the driver so that guards torn down with the scene still have a counter to
    // write to.
    int destroyedLocals = 0;
    HeadlessDriver driver;
    SceneObject* object = driver.GetScene().CreateObject("hint");
    Stepper& stepper = object->AddComponent<Stepper>();

    World() { stepper.destroyedLocals = &destroyedLocals; }
};

// World is kept apart from the fixture so that a test can also build a fresh one for each of its
// cases.
struct RoutineFixture : ::testing::Test, World
{
};

} // namespace

TEST_F(RoutineFixture, FiveSecondWaitResumesInTheRightFrame)
{
    driver.StepFrame(); // frame 1 at t = 1/60
    // Due at 1/60 + 5 s, which is 301/60. The 299 steps below end at frame 300, one short of it.
    stepper.StartRoutine(stepper.WaitThenMark(5.0f));
    driver.StepFrames(299);
    EXPECT_FALSE(stepper.finished); // frame 300: t = 300/60 - 1/60 < 1/60 + 5
    driver.StepFrame();
    ASSERT_TRUE(stepper.finished);
    EXPECT_EQ(stepper.resumedAt, std::vector<std::uint64_t>{301});
}

TEST_F(RoutineFixture, BodyRunsAtOnceAndNextFrameResumesEachFrame)
{
    driver.StepFrame();
    stepper.StartRoutine(stepper.Frames(3));
    EXPECT_EQ(stepper.resumedAt, std::vector<std::uint64_t>{1});
    driver.StepFrames(3);
    EXPECT_EQ(stepper.resumedAt, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_TRUE(stepper.finished);
}

TEST_F(RoutineFixture, ZeroWaitStillWaitsForTheNextFrame)
{
    stepper.StartRoutine(stepper.WaitThenMark(0.0f));
    EXPECT_FALSE(stepper.finished);
    driver.StepFrame();
    EXPECT_TRUE(stepper.finished);
}

TEST_F(RoutineFixture, NestedRoutineRunsAsOneStep)
{
    stepper.StartRoutine(stepper.Outer());
    // 0.45 s is short of the nested 0.5 s wait, so just the first mark is there. After 0.1 s more,
    // the nested frame number and the outer 2000 have followed.
    driver.AdvanceSeconds(0.45f);
    EXPECT_EQ(stepper.resumedAt, std::vector<std::uint64_t>{1000});
    driver.AdvanceSeconds(0.1f);
    ASSERT_EQ(stepper.resumedAt.size(), 3u);
    EXPECT_EQ(stepper.resumedAt.back(), 2000u);
}

TEST(RoutineTest, StoppingDeactivatingAndDestroyingEndTheRoutine)
{
    // Each way of ending tears the frame down (its locals) by the end of the frame.
    struct Case
    {
        const char* name;
        void (*end)(World&, RoutineHandle);
    };
    const Case cases[] = {
        {"stop", [](World& w, RoutineHandle h) { w.stepper.StopRoutine(h); }},
        {"deactivate", [](World& w, RoutineHandle) { w.object->SetActive(false); }},
        {"destroy", [](World& w, RoutineHandle) { w.driver.GetScene().Destroy(w.object); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        World w;
        RoutineHandle h = w.stepper.StartRoutine(w.stepper.Guarded());
        w.driver.StepFrame();
        EXPECT_TRUE(w.stepper.IsRoutineRunning(h));
        c.end(w, h);
        // The handle reports the end at once, while the frame's locals may last until the next
        // step. After that step the destroy case has freed the stepper, so only the counter and
        // the scene are read.
        EXPECT_FALSE(w.stepper.IsRoutineRunning(h));
        w.driver.StepFrame();
        // Exactly one: the frame is torn down, and not twice.
        EXPECT_EQ(w.destroyedLocals, 1);
        EXPECT_EQ(w.driver.GetScene().Routines().Count(), 0u);
    }
}

TEST_F(RoutineFixture, ReactivatedObjectDoesNotResumeOldRoutines)
{
    stepper.StartRoutine(stepper.Frames(10));
    object->SetActive(false);
    object->SetActive(true);
    driver.StepFrames(3);
    EXPECT_EQ(stepper.resumedAt.size(), 1u);
    object->SetActive(false);
    EXPECT_FALSE(stepper.StartRoutine(stepper.Frames(1))); // an inactive object starts nothing
}

TEST_F(RoutineFixture, RoutineMayStopItselfWhileRunning)
{
    // Declared on its own because its address goes into the routine before StartRoutine has
    // returned the handle.
    RoutineHandle self;
    self = stepper.StartRoutine(stepper.StopsItself(&self));
    driver.StepFrames(3);
    EXPECT_FALSE(stepper.finished);
    EXPECT_EQ(driver.GetScene().Routines().Count(), 0u);
}

// An error in a routine ends it in the frame loop: logged, and its component disabled with its other
// routines; the routines of other components go on.
TEST_F(RoutineFixture, ErrorInARoutineStopsItsComponentNotTheFrameLoop)
{
    Stepper& other = driver.GetScene().CreateObject("other")->AddComponent<Stepper>();
    LogCapture log;
    // Started before the throwing routine, so it is resumed ahead of it: one entry at the start
    // and one in the first frame make 2. The other component goes on to 3.
    stepper.StartRoutine(stepper.Frames(5));
    stepper.StartRoutine(stepper.Throws());
    other.StartRoutine(other.Frames(5));
    EXPECT_NO_THROW(driver.StepFrame());
    EXPECT_EQ(stepper.resumedAt.size(), 2u); // its other routine had had its turn in that frame
    driver.StepFrame();
    EXPECT_EQ(stepper.resumedAt.size(), 2u);
    EXPECT_EQ(other.resumedAt.size(), 3u);
    EXPECT_FALSE(stepper.Enabled());
    ASSERT_EQ(log.Lines(Log::Level::Error).size(), 1u);
    EXPECT_NE(log.Lines()[0].find("\"hint\" threw: bad step"), std::string::npos) << log.Lines()[0];
    // The stepper is disabled by now but its object is still active, so the body runs and its
    // error goes straight to the caller.
    EXPECT_THROW(stepper.StartRoutine(stepper.ThrowsAtOnce()), std::logic_error); // as from a call
}

TEST_F(RoutineFixture, ErrorInANestedRoutineReachesItsCaller)
{
    stepper.StartRoutine(stepper.CatchesNested());
    // One frame is enough: the nested error is caught, marked with 3000 and the outer body
    // finished in the same resume.
    driver.StepFrame();
    EXPECT_TRUE(stepper.finished);
    EXPECT_EQ(stepper.resumedAt, std::vector<std::uint64_t>{3000});
}
