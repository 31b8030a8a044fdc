#include "board/QELSwipeHint.h"

#include "WidgetUnderCanvas.h"
#include "layout/Dimensions.h"

#include "board/SwipeArrow.h"
#include "scene/WidgetTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace QEL;
using namespace Platform;

namespace
{

// The hint from the game's template, under a canvas, as the board spawns it; frames of 0.05 s, the
// length of one slide step.
class SwipeHintTest : public Testing::WidgetUnderCanvas<QELSwipeHint>
{
protected:
    SwipeHintTest() : WidgetUnderCanvas(WidgetTemplates::SwipeHint(), 0.05f) {}
    Vec2 Start(Turn t) { return Dimensions::Of(driver.GetEngine()).GetTurnHintLocation(t); }
    float Scale() const { return hintObject->LocalScale().x; }

    QELSwipeHint*& hint = widget;
    SceneObject*& hintObject = root;
};

} // namespace

TEST_F(SwipeHintTest, StartsHiddenAndShowPlacesAndSizesItUnseen)
{
    EXPECT_FALSE(hintObject->ActiveSelf());

    hint->Show(Turn::Right);
    EXPECT_TRUE(hintObject->ActiveInHierarchy());
    EXPECT_EQ(Scale(), 0.0f);
    const Vec2 start = Start(Turn::Right);
    EXPECT_NEAR(hintObject->Position().x, start.x, 1e-5f);
    EXPECT_NEAR(hintObject->Position().y, start.y, 1e-5f);
    EXPECT_EQ(hintObject->Position().z, 0.0f);
    const Vec2 card = Dimensions::Of(driver.GetEngine()).GetSentenceCardSize();
    EXPECT_FLOAT_EQ(hintObject->Size().x, 0.4f * card.x);
    EXPECT_FLOAT_EQ(hintObject->Size().y, 0.4f * card.y);
}

TEST_F(SwipeHintTest, HiddenWithinTheFirstFiveSecondsItNeverAppears)
{
    hint->Show(Turn::Left);
    driver.AdvanceSeconds(4.9f);
    EXPECT_EQ(Scale(), 0.0f);
    hint->Hide();
    EXPECT_FALSE(hintObject->ActiveSelf());
    for (int i = 0; i < 200; ++i)
    {
        driver.StepFrame();
        ASSERT_EQ(Scale(), 0.0f);
        ASSERT_FALSE(hintObject->ActiveSelf());
    }
}

// Each run slides the marker away from the speaker's side, more than 2 units, rests, jumps back; after
// the fifth return the hint hides itself, and a later Hide only deactivates it again.
TEST_F(SwipeHintTest, SlidesFiveTimesTowardsTheListenerThenHides)
{
    for (Turn turn : {Turn::Left, Turn::Right})
    {
        const float direction = turn == Turn::Left ? 1.0f : -1.0f;
        const Vec2 start = Start(turn);
        hint->Show(turn);
        driver.AdvanceSeconds(5.0f);
        driver.StepFrames(5);
        EXPECT_FLOAT_EQ(Scale(), 1.0f);

        int returns = 0;
        float furthest = 0.0f;
        bool away = false;
        for (int frame = 0; frame < 2000 && hintObject->ActiveSelf(); ++frame)
        {
            driver.StepFrame();
            const float moved = (hintObject->Position().x - start.x) * direction;
            ASSERT_GE(moved, -1e-4f);
            furthest = std::max(furthest, moved);
            if (moved > 2.0f)
                away = true;
            else if (away && moved <= hint->speed + 1e-4f) // back, and the next slide's first step
            {
                away = false;
                ++returns;
            }
        }
        EXPECT_FALSE(hintObject->ActiveSelf());
        EXPECT_EQ(returns, 5);
        EXPECT_GT(furthest, 2.0f);
        EXPECT_LE(furthest, 2.0f + hint->speed + 1e-4f);

        hint->Hide();
        EXPECT_FALSE(hintObject->ActiveSelf());
    }
}

// A second ready while the hint is waiting starts it over: the first routine neither grows the marker
// at its own 5 s nor adds its steps to the second one's.
TEST_F(SwipeHintTest, ShowAgainLeavesOneRoutine)
{
    hint->Show(Turn::Left);
    driver.AdvanceSeconds(3.0f);
    hint->Show(Turn::Left);
    driver.AdvanceSeconds(2.5f);
    EXPECT_EQ(Scale(), 0.0f) << "the first Show's routine still runs";

    driver.AdvanceSeconds(2.8f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // One step per 0.05 s frame, give or take the one that rounding may shift; two routines would
    // take twice as many.
    const float x0 = hintObject->Position().x;
    driver.StepFrames(10);
    const float steps = (hintObject->Position().x - x0) / hint->speed;
    EXPECT_GE(steps, 9.0f - 1e-3f);
    EXPECT_LE(steps, 11.0f + 1e-3f);
}

TEST_F(SwipeHintTest, ItsArrowPointsTheWayTheHintSlides)
{
    for (const Turn t : {Turn::Left, Turn::Right})
    {
        hint->Show(t);
        auto* arrow = hintObject->GetComponentInChildren<SwipeArrow>(true);
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->Object()->ActiveInHierarchy());
        const float from = hintObject->Position().x;
        driver.AdvanceSeconds(6.0f);
        const float moved = hintObject->Position().x - from;
        ASSERT_NE(moved, 0.0f);
        EXPECT_EQ(arrow->direction, moved > 0.0f ? 1.0f : -1.0f) << static_cast<int>(t);
        hint->Hide();
    }
}
