/*
 * Checks that a component's delayed calls run when due, stop when cancelled and can fail without
 * halting the frame. The fixture steps a headless scene in quarter-second frames, and the
 * callbacks push names into one shared list. Comparing that list shows both which calls ran and in
 * what order.
 */
#include "platform/core/DelayedCallQueue.h"

#include "platform/base/LogCapture.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

class Rail : public Component
{
};

struct DelayedCallFixture : ::testing::Test
{
    // Declared before the driver so that it is destroyed after it: the callbacks hold a reference
    // to this list.
    std::vector<std::string> calls;
    // 0.25 is exact in binary, so four frames add up to exactly 1.0 with no rounding near a due
    // time.
    HeadlessDriver driver{2400, 1080, 0.25f};
    SceneObject* object = driver.GetScene().CreateObject("rail");
    Rail& rail = object->AddComponent<Rail>();
};

} // namespace

TEST_F(DelayedCallFixture, RunsOnceWhenDueInDueOrder)
{
    rail.Invoke([&] { calls.push_back("late"); }, 1.0f);
    rail.Invoke([&] { calls.push_back("early"); }, 0.5f);
    rail.Invoke([&] { calls.push_back("now"); }, 0.0f);
    EXPECT_TRUE(calls.empty()); // never in the frame of the call
    driver.StepFrame();
    EXPECT_EQ(calls, std::vector<std::string>{"now"});
    driver.StepFrames(3); // t = 1.0: both later ones are due, the earlier due time first
    EXPECT_EQ(calls, (std::vector<std::string>{"now", "early", "late"}));
    driver.StepFrames(8);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DelayedCallFixture, CancelledByHandleOrByDestroyNotByDeactivation)
{
    InvokeHandle cancelled = rail.Invoke([&] { calls.push_back("cancelled"); }, 0.5f);
    rail.Invoke([&] { calls.push_back("inactive"); }, 0.5f);
    rail.CancelInvoke(cancelled);
    object->SetActive(false);
    driver.AdvanceSeconds(1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"inactive"});

    // Active again, so only the destroy below can account for the call that does not run.
    object->SetActive(true);
    rail.Invoke([&] { calls.push_back("destroyed"); }, 0.5f);
    driver.GetScene().Destroy(object);
    driver.AdvanceSeconds(1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"inactive"});
    EXPECT_EQ(driver.GetScene().DelayedCalls().Count(), 0u);
}

TEST_F(DelayedCallFixture, ACallMayCancelAnotherDueInTheSameStep)
{
    // Declared ahead of the first call because that lambda captures it by reference; it is
    // assigned before a frame runs the lambda.
    InvokeHandle second;
    rail.Invoke(
        [&] {
            rail.CancelInvoke(second);
            calls.push_back("first");
        },
        0.25f);
    second = rail.Invoke([&] { calls.push_back("second"); }, 0.25f);
    driver.StepFrames(2);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

// A call that throws is logged and its component disabled with its other calls; the step goes on
// with the calls of the others.
TEST_F(DelayedCallFixture, ACallThatThrowsEndsOnlyItsComponentsCalls)
{
    Rail& other = driver.GetScene().CreateObject("other")->AddComponent<Rail>();
    LogCapture log;
    rail.Invoke([&] { calls.push_back("first"); }, 0.0f);
    rail.Invoke([] { throw std::runtime_error("bad call"); }, 0.0f);
    // Due in the same step as the throw, yet dropped, because it belongs to the component that
    // threw.
    rail.Invoke([&] { calls.push_back("third"); }, 0.0f);
    other.Invoke([&] { calls.push_back("other's"); }, 0.0f);
    EXPECT_NO_THROW(driver.StepFrames(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "other's"}));
    EXPECT_FALSE(rail.Enabled());
    EXPECT_EQ(log.Lines(Log::Level::Error).size(), 1u);
}
