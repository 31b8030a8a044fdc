/*
 * Steps tweens and sequences through counted frames of a headless scene and checks what they have
 * written, called and ended by then. A test makes tweens on scene objects, steps the driver, then
 * reads back the object, the handlers' records or the handle. Timing carries the checks: at 1/8 s
 * a frame, 0.25 s is two steps, so an expected value belongs to one exact frame. Director adds
 * routines that wait on a tween, which brings the order of steps within a frame into the expected
 * numbers.
 */
#include "platform/core/Tween.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

using namespace Platform;

namespace
{

// The chain setters keep the handle's type, so a sequence's chain can go on appending.
static_assert(std::is_same_v<decltype(Tween::Sequence(nullptr).Delay(1)), Sequence&>);
// decltype does not evaluate its operand, so no sequence is made on the null object here.
static_assert(
    std::is_same_v<decltype(Sequence().Ease(Ease::InSine).Loops(2).OnUpdate({}).OnComplete({})), Sequence&>);
static_assert(std::is_same_v<decltype(Tween().Delay(1)), Tween&>);

// Awaits tweens in routines and records the frame each wait ended in; Update may kill a tween or
// destroy an object in a given frame, before the routine step of that frame.
class Director : public Component
{
public:
    std::vector<std::uint64_t> resumedAt;
    std::uint64_t actionFrame = 0;
    std::function<void()> action;

    // By value, because a coroutine keeps its parameters in its own frame: the handle outlives the
    // caller's copy during the wait.
    Routine Await(Tween tween)
    {
        co_await tween;
        resumedAt.push_back(GetEngine().GetClock().FrameCount());
    }

    void Update() override
    {
        // The action is tested first, since calling an empty std::function throws.
        if (action && GetEngine().GetClock().FrameCount() == actionFrame)
        {
            action();
        }
    }
};

// Frames of 1/8 s: exact in binary, so frame counts and tween ends line up without rounding.
struct TweenFixture : ::testing::Test
{
    HeadlessDriver driver{2400, 1080, 0.125f};
    SceneObject* card = driver.GetScene().CreateObject("card");
};

} // namespace

// The delay is frames 1 to 4 and the move ends in frame 12. Frame 8 is half way, x = 5; stopping
// at 14 lets a second completion show.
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

// The third frame is half of the move after a two-frame delay: x = 2 + (4 - 2) / 2 = 3. A start
// value read at creation would give 2.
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

// OnComplete is chained after the tween is made, so completing inside Value would miss the
// handler.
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
    // Loops counts single legs, so 2 is there and back: four frames of 2.5 each way, ending on the
    // start value.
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

// From 350 to 10 the short way is +20, so half way is 360, not wrapped to 0. The long way would
// give 180.
TEST_F(TweenFixture, RotateTakesTheShorterWayRound)
{
    card->SetLocalEulerAngles({0, 0, 350});
    Tween::Rotate(card, {0, 0, 10}, 0.25f);
    driver.StepFrame();
    EXPECT_NEAR(card->LocalEulerAngles().z, 360.0f, 1e-3f);
}

// Frames 1 to 3 wait, 4 and 5 turn to 6, 6 and 7 swing to -4, 8 and 9 come back to 6.
TEST_F(TweenFixture, SequenceRunsStepsInOrderWithIntervals)
{
    // The card swing: wait, rotate to a, then swing to -b and back without end.
    std::vector<std::string> events;
    Sequence swing = Sequence::Create(card);
    swing.AppendInterval(0.375f)
        .Append(Tween::Rotate(card, {0, 0, 6}, 0.25f).OnComplete([&] { events.push_back("a"); }))
        .Append(Tween::Rotate(card, {0, 0, -4}, 0.25f).Loops(-1, LoopType::PingPong));
    // The last step loops without end, so the sequence has no completion to reach, and KillAll
    // below must not call this either.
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

// A pass is two frames, up to 1.2 and down to 1. Two passes fill four frames; the fifth would show
// a repeated completion.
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

// The sequence is made on the card, which lives on, but one step aimed at the label is enough to
// end it. The 20 frames are 2.5 s, so a surviving 1 s tween would complete.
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

// Kill(true) works within the call: the target is written and OnComplete has run when it returns,
// with one frame of the 5 s gone.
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
    // Runs while the tweens are being stepped, so killing one and adding another here must not
    // upset that step.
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

TEST_F(TweenFixture, AwaitingRoutineResumesInTheFrameAfterTheTweenEnds)
{
    // A tween made before frame 1 moves from frame 1 on: 0.25 s ends in frame 2. The others are
    // ended in frame 2's Update, before that frame's routine step.
    enum class End
    {
        Completes,
        Killed,
        KilledWithComplete,
        ObjectDestroyed,
    };
    for (End end : {End::Completes, End::Killed, End::KilledWithComplete, End::ObjectDestroyed})
    {
        // A new world per case starts the frame count afresh, so the same frame numbers serve the
        // four.
        HeadlessDriver world{2400, 1080, 0.125f};
        SceneObject* target = world.GetScene().CreateObject("target");
        Director& director = world.GetScene().CreateObject("director")->AddComponent<Director>();
        bool completed = false;
        Tween tween = Tween::Move(target, {1, 0, 0}, end == End::Completes ? 0.25f : 10.0f).OnComplete([&] {
            completed = true;
        });
        director.actionFrame = 2;
        if (end == End::Killed || end == End::KilledWithComplete)
        {
            director.action = [&] { tween.Kill(end == End::KilledWithComplete); };
        }
        else if (end == End::ObjectDestroyed)
        {
            director.action = [&] { world.GetScene().Destroy(target); };
        }
        director.StartRoutine(director.Await(tween));

        world.StepFrames(2);
        EXPECT_FALSE(tween.IsActive()) << static_cast<int>(end);
        // The tween is over, but its waiter has not run yet, even when Update ended it ahead of
        // this frame's routine step.
        EXPECT_TRUE(director.resumedAt.empty()) << static_cast<int>(end);
        world.StepFrames(3);
        EXPECT_EQ(director.resumedAt, std::vector<std::uint64_t>{3}) << static_cast<int>(end);
        EXPECT_EQ(completed, end == End::Completes || end == End::KilledWithComplete)
            << static_cast<int>(end);
    }
}

TEST_F(TweenFixture, AwaitingAnEndedTweenGoesOnAtOnceAndAStoppedWaiterIsNotWoken)
{
    SceneObject* directorObject = driver.GetScene().CreateObject("director");
    Director& director = directorObject->AddComponent<Director>();
    // A default handle counts as ended: the routine finishes inside StartRoutine, while the frame
    // count is still 0.
    director.StartRoutine(director.Await(Tween{}));
    EXPECT_EQ(director.resumedAt, std::vector<std::uint64_t>{0});

    // The waiter goes with its object; the tween ends later and must find no routine to wake.
    const Tween tween = Tween::Scale(card, {2, 2, 2}, 0.5f);
    director.StartRoutine(director.Await(tween));
    driver.GetScene().Destroy(directorObject);
    driver.StepFrames(6);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(driver.GetScene().Routines().Count(), 0u);
}

// OnComplete stands between two Appends but belongs to the sequence. Two frames of delay, then x
// reaches 1 in frame 3 and y reaches 2 in frame 4.
TEST_F(TweenFixture, SequenceChainKeepsAppendingAfterTheSetters)
{
    card->SetPosition({0, 0, 0});
    int done = 0;
    Tween::Sequence(card)
        .Delay(0.25f)
        .Append(Tween::MoveXY(card, {1, 0}, 0.125f))
        .OnComplete([&] { ++done; })
        .Append(Tween::MoveXY(card, {1, 2}, 0.125f));
    driver.StepFrames(2);
    EXPECT_FLOAT_EQ(card->Position().x, 0.0f);
    driver.StepFrame();
    EXPECT_EQ(card->Position(), (Vec3{1, 0, 0}));
    driver.StepFrame();
    EXPECT_EQ(card->Position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(done, 1);
}

// Half way, InOutSine gives 0.5, so r = (0.1 + 0.7) / 2 = 0.4. The 0.25 s take two frames and the
// third must add no call. The last colour is compared exactly, with no rounding allowed.
TEST_F(TweenFixture, ColourValueEasesEveryChannelAndLandsOnTheEnd)
{
    const Rgba from{0.1f, 0.9f, 0.3f, 1.0f};
    const Rgba to{0.7f, 0.2f, 0.3f, 0.0f};
    std::vector<Rgba> steps;
    Tween::Value(card, from, to, 0.25f, [&](Rgba c) { steps.push_back(c); }).Ease(Ease::InOutSine);
    driver.StepFrames(3);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0].r, 0.4f, 1e-5f);
    EXPECT_NEAR(steps[0].g, 0.55f, 1e-5f);
    EXPECT_NEAR(steps[0].a, 0.5f, 1e-5f);
    EXPECT_EQ(steps[1], to);
}
