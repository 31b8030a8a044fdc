#include "platform/core/Tween.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;

namespace
{

// Frames of 1/8 s: exact in binary, so frame counts and tween ends line up without rounding.
struct TweenFixture : ::testing::Test
{
    HeadlessDriver driver{2400, 1080, 0.125f};
    SceneObject* card = driver.GetScene().CreateObject("card");
};

} // namespace

TEST_F(TweenFixture, MoveReachesItsTargetAfterTheDelayAndCompletesOnce)
{
    card->SetPosition({0, 0, 5});
    int completions = 0;
    Tween::Move(card, {10, 0, 5}, 1.0f).Delay(0.5f).OnComplete([&] { ++completions; });
    driver.StepFrames(4); // the delay
    EXPECT_FLOAT_EQ(card->Position().x, 0.0f);
    driver.StepFrames(4);
    EXPECT_NEAR(card->Position().x, 5.0f, 1e-4f);
    driver.StepFrames(6);
    EXPECT_FLOAT_EQ(card->Position().x, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, MoveXYKeepsZAndStartValueIsTakenWhenTheDelayEnds)
{
    card->SetPosition({0, 0, 0});
    Tween::MoveXY(card, {4, 4}, 0.25f).Delay(0.25f);
    driver.StepFrame();
    card->SetPosition({2, 2, 7}); // moved by code during the delay
    driver.StepFrames(2);
    EXPECT_NEAR(card->Position().x, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(card->Position().z, 7.0f);
}

TEST_F(TweenFixture, ZeroDurationCompletesAtTheNextTweenUpdate)
{
    bool done = false;
    Tween::Value(card, 0, 1, 0.0f, nullptr).OnComplete([&] { done = true; });
    Tween::Scale(card, {0, 0, 0}, 0.0f);
    EXPECT_FALSE(done);
    driver.StepFrame();
    EXPECT_TRUE(done);
    EXPECT_EQ(card->LocalScale(), (Vec3{0, 0, 0}));
}

TEST_F(TweenFixture, PingPongLoopsGoThereAndBack)
{
    std::vector<float> values;
    Tween::Value(card, 0, 10, 0.5f, [&](float v) { values.push_back(v); }).Loops(2, LoopType::PingPong);
    driver.StepFrames(8);
    const std::vector<float> expected{2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
    }

    Tween endless = Tween::Value(card, 0, 1, 0.125f, nullptr).Loops(-1, LoopType::PingPong);
    driver.StepFrames(100);
    EXPECT_TRUE(endless.IsActive());
}

TEST_F(TweenFixture, RotateTakesTheShorterWayRound)
{
    card->SetLocalEulerAngles({0, 0, 350});
    Tween::Rotate(card, {0, 0, 10}, 0.25f);
    driver.StepFrame();
    EXPECT_NEAR(card->LocalEulerAngles().z, 360.0f, 1e-3f);
}

TEST_F(TweenFixture, SequenceRunsStepsInOrderWithIntervals)
{
    // The card swing: wait, rotate to a, then swing to -b and back without end.
    std::vector<std::string> events;
    Sequence swing = Sequence::Create(card);
    swing.AppendInterval(0.375f)
        .Append(Tween::Rotate(card, {0, 0, 6}, 0.25f).OnComplete([&] { events.push_back("a"); }))
        .Append(Tween::Rotate(card, {0, 0, -4}, 0.25f).Loops(-1, LoopType::PingPong));
    swing.OnComplete([&] { events.push_back("never"); });

    driver.StepFrames(3);
    EXPECT_FLOAT_EQ(card->LocalEulerAngles().z, 0.0f);
    driver.StepFrames(2);
    EXPECT_NEAR(card->LocalEulerAngles().z, 6.0f, 1e-4f);
    EXPECT_EQ(events, std::vector<std::string>{"a"});
    driver.StepFrames(2);
    EXPECT_NEAR(card->LocalEulerAngles().z, -4.0f, 1e-4f);
    driver.StepFrames(2);
    EXPECT_NEAR(card->LocalEulerAngles().z, 6.0f, 1e-4f);
    EXPECT_TRUE(swing.IsActive());

    Tween::KillAll(card);
    EXPECT_FALSE(swing.IsActive());
    driver.StepFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"a"});
}

TEST_F(TweenFixture, SequenceLoopsRestartFromTheFirstStartValues)
{
    Sequence pop = Sequence::Create(card);
    pop.Append(Tween::Scale(card, {1, 1.2f, 1}, 0.125f)).Append(Tween::Scale(card, {1, 1, 1}, 0.125f));
    pop.Loops(2);
    int done = 0;
    pop.OnComplete([&] { ++done; });
    std::vector<float> heights;
    for (int i = 0; i < 5; ++i)
    {
        driver.StepFrame();
        heights.push_back(card->LocalScale().y);
    }
    ASSERT_EQ(heights.size(), 5u);
    EXPECT_NEAR(heights[0], 1.2f, 1e-5f);
    EXPECT_NEAR(heights[1], 1.0f, 1e-5f);
    EXPECT_NEAR(heights[2], 1.2f, 1e-5f);
    EXPECT_NEAR(heights[3], 1.0f, 1e-5f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, DestroyingTheObjectEndsItsTweensSilently)
{
    SceneObject* label = driver.GetScene().CreateObject("label");
    bool completed = false;
    int updates = 0;
    Tween move = Tween::Move(label, {0, 5, 0}, 1.0f).OnComplete([&] { completed = true; });
    Tween::Value(label, 0, 1, 1.0f, [&](float) { ++updates; }).OnComplete([&] { completed = true; });
    Sequence seq = Sequence::Create(card);
    seq.AppendInterval(0.125f).Append(Tween::Scale(label, {2, 2, 2}, 1.0f)); // a step aimed at the label
    driver.StepFrame();
    const int updatesBefore = updates;

    driver.GetScene().Destroy(label);
    driver.StepFrames(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(driver.GetScene().Tweens().ActiveCount(), 0u);
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEnd)
{
    bool completed = false;
    Tween t = Tween::Move(card, {3, 3, 0}, 5.0f).OnComplete([&] { completed = true; });
    driver.StepFrame();
    t.Kill(true);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(card->Position().x, 3.0f);
    t.Ease(Ease::InExpo).Delay(1); // an ended tween's handle is inert
}

TEST_F(TweenFixture, HandlersMayStartAndKillTweens)
{
    int chained = 0;
    Tween first = Tween::Value(card, 0, 1, 0.125f, nullptr);
    Tween victim = Tween::Value(card, 0, 1, 1.0f, nullptr);
    first.OnComplete([&] {
        victim.Kill();
        Tween::Value(card, 0, 1, 0.125f, nullptr).OnComplete([&] { ++chained; });
    });
    driver.StepFrame();
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(chained, 0); // a tween made in the tween step first moves in the next
    driver.StepFrame();
    EXPECT_EQ(chained, 1);
}
