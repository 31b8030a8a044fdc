#include "platform/core/FramePacer.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Platform;

namespace
{

// A windowed loop on the simulated clock: each frame takes `work` seconds, then Present() takes
// `present` (a vsync wait, or nothing), then the pacer's wait passes, cut short by input that
// is due. Returns the frames started in [from, to).
struct Loop
{
    explicit Loop(FramePacer::Settings settings) : pacer(settings) {}

    FramePacer pacer;
    Clock clock = Clock::Simulated(0.0f);
    float work = 0.004f;
    float present = 0.0f;
    std::vector<double> touches; // times of input events, in order
    std::vector<double> starts;

    int FramesUntil(double from, double to)
    {
        int frames = 0;
        while (clock.Time() < to)
        {
            if (clock.Time() >= from)
                ++frames;
            starts.push_back(clock.Time());
            const bool input = Waiting();
            while (Waiting())
                ++_handled;
            pacer.FrameStarted(clock.Time(), input);
            clock.BeginFrame(work + present);
            // Waits in steps of a millisecond, as the event pump does: input ends the wait.
            for (double wait = pacer.WaitBeforeNext(clock.Time()); wait > 0.0 && !Waiting();
                 wait = pacer.WaitBeforeNext(clock.Time()))
                clock.BeginFrame(static_cast<float>(std::min(wait, 0.001)));
        }
        return frames;
    }

private:
    bool Waiting() const { return _handled < touches.size() && touches[_handled] <= clock.Time(); }

    std::size_t _handled = 0;
};

} // namespace

TEST(FramePacerTest, CapsAtTheDisplayRateThenIdlesAtTheLowerRate)
{
    Loop loop({60.0f, false, 30.0f, 5.0f});
    EXPECT_NEAR(loop.FramesUntil(0.0, 5.0), 300, 2); // 60 a second, however short the frames are
    EXPECT_NEAR(loop.FramesUntil(6.0, 16.0), 300, 2);
    EXPECT_TRUE(loop.pacer.Idle(loop.clock.Time()));
}

TEST(FramePacerTest, InputBringsTheFullRateBackAtOnce)
{
    Loop loop({60.0f, false, 30.0f, 5.0f});
    loop.FramesUntil(0.0, 10.0);
    // A touch at 10.025 s, in the middle of an idle wait: the next frame starts then, not at the
    // idle frame's time, and the full rate holds for the seconds after it.
    loop.touches = {10.025};
    loop.FramesUntil(10.0, 10.1);
    const double next = *std::upper_bound(loop.starts.begin(), loop.starts.end(), 10.025 - 1e-9);
    EXPECT_NEAR(next, 10.025, 0.0011); // within one wait step of the touch
    EXPECT_FALSE(loop.pacer.Idle(loop.clock.Time()));
    EXPECT_NEAR(loop.FramesUntil(10.1, 14.1), 240, 2);
    EXPECT_NEAR(loop.FramesUntil(16.0, 20.0), 120, 2); // idle again five seconds after it
}

TEST(FramePacerTest, VsyncPacesFullRateFramesAndTheCapTakesOverWhenItDoesNotWait)
{
    struct Case
    {
        const char* what;
        float refresh;
        float present; // seconds Present() waits
        int framesInTwoSeconds;
        bool vsyncHolds;
    };
    const Case cases[] = {
        {"a 60 Hz display that waits", 60.0f, 1.0f / 60.0f - 0.004f, 120, true},
        {"a 120 Hz display that waits", 120.0f, 1.0f / 120.0f - 0.004f, 240, true},
        {"vsync accepted but not waited for", 60.0f, 0.0f, 120, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Loop loop({c.refresh, true, 30.0f, 5.0f});
        loop.present = c.present;
        loop.FramesUntil(0.0, 1.0);
        EXPECT_NEAR(loop.FramesUntil(1.0, 3.0), c.framesInTwoSeconds, 3);
        EXPECT_EQ(loop.pacer.VsyncHolds(), c.vsyncHolds);
        // Idle, vsync or not, frames come at the idle rate.
        EXPECT_NEAR(loop.FramesUntil(7.0, 9.0), 60, 2);
    }
}

TEST(FramePacerTest, ADisplayWithoutARateIsTakenAsSixtyAndLateFramesDoNotCatchUp)
{
    Loop loop({0.0f, false, 30.0f, 5.0f});
    EXPECT_NEAR(loop.FramesUntil(0.0, 1.0), 60, 1);
    // Frames of 50 ms: one every 50 ms, never a burst of short ones after them.
    loop.work = 0.05f;
    loop.FramesUntil(1.0, 1.5);
    loop.work = 0.004f;
    EXPECT_NEAR(loop.FramesUntil(1.5, 2.5), 60, 1);
}
