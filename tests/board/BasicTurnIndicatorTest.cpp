/*
 * Checks the pair of figures and the marker that shows whose turn it is. The fixture builds the
 * indicator under a canvas and reads the expected places from Dimensions; the tests call Show to
 * set a state at once, or SwitchTurn to start the marker's move and turn, and step the driver
 * through simulated time. SwitchTurn takes the side that has just sent, so the marker travels to
 * the opposite figure.
 */
#include "board/BasicTurnIndicator.h"

#include "WidgetUnderCanvas.h"
#include "layout/Dimensions.h"

#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
#include "scene/WidgetTemplates.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QEL;
using namespace Platform;

namespace
{

// The indicator from the game's template, under a canvas, as the board spawns it.
class TurnIndicatorTest : public Testing::WidgetUnderCanvas<BasicTurnIndicator>
{
protected:
    TurnIndicatorTest() : WidgetUnderCanvas(WidgetTemplates::TurnIndicator()) {}
    // The base set-up comes first, as the engine it works with is needed to look up Dimensions.
    // Both places are read without a slot count, so they hold for the default layout at the
    // starting screen size.
    void SetUp() override
    {
        WidgetUnderCanvas::SetUp();
        const Dimensions& dims = Dimensions::Of(driver.GetEngine());
        left = dims.GetTurnIndicatorPosition(Turn::Left);
        right = dims.GetTurnIndicatorPosition(Turn::Right);
    }
    static float Alpha(SceneObject* figure) { return figure->GetComponent<Image>()->GetColor().a; }
    // An angle in degrees in [0, 360): a turn the short way from 180 back to 0 ends at 360.
    static float Wrapped(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

    Vec2 left, right;

    // A reference to the base's pointer, not a copy, so it follows whatever the base stores there
    // after construction.
    BasicTurnIndicator*& indicator = widget;
};

} // namespace

TEST_F(TurnIndicatorTest, StandsTheFiguresSideBySideAtTheirLayoutSize)
{
    const Vec2 size = Dimensions::Of(driver.GetEngine()).GetTurnIndicatorSize();
    for (SceneObject* o : {indicator->_speaker, indicator->_listener, indicator->_speak})
    {
        EXPECT_EQ(o->Size(), size);
        EXPECT_NE(o->GetComponent<Image>()->GetSprite(), nullptr) << o->Name();
    }
    EXPECT_EQ(indicator->_speaker->Position(), (Vec3{left.x, left.y, 0}));
    EXPECT_EQ(indicator->_listener->Position(), (Vec3{right.x, right.y, 0}));
    EXPECT_LT(left.x, right.x);
}

TEST_F(TurnIndicatorTest, ShowPutsTheMarkerAtTheSpeakingFigureAndHighlightsIt)
{
    struct Case
    {
        Turn turn;
        float markerX, markerAngleY, speakerAlpha, listenerAlpha;
    };
    // Right comes again after Left, so that Show is also seen to undo what the previous call set.
    const Case cases[] = {
        {Turn::Right, right.x, 180.0f, 0.3f, 0.6f},
        {Turn::Left, left.x, 0.0f, 0.6f, 0.3f},
        {Turn::Right, right.x, 180.0f, 0.3f, 0.6f},
    };
    for (const Case& c : cases)
    {
        indicator->Show(c.turn);
        EXPECT_FLOAT_EQ(indicator->_speak->Position().x, c.markerX);
        // Compared with left.y for both turns, so the two figures must stand at the same height.
        EXPECT_FLOAT_EQ(indicator->_speak->Position().y, left.y);
        EXPECT_EQ(indicator->_speak->LocalEulerAngles(), (Vec3{0, c.markerAngleY, 0}));
        EXPECT_FLOAT_EQ(Alpha(indicator->_speaker), c.speakerAlpha);
        EXPECT_FLOAT_EQ(Alpha(indicator->_listener), c.listenerAlpha);
    }
}

TEST_F(TurnIndicatorTest, SwitchTurnMovesTheMarkerAcrossInThreeSecondsAndTurnsItInFive)
{
    struct Case
    {
        Turn sent;
        Vec2 from, to;
        float toAngle;
    };
    const Case cases[] = {{Turn::Left, left, right, 180.0f}, {Turn::Right, right, left, 0.0f}};
    for (const Case& c : cases)
    {
        // Puts the marker back at the sender's figure, giving each case a known start. The
        // previous case has run its full five seconds by then.
        indicator->Show(c.sent);
        indicator->SwitchTurn(c.sent);
        driver.AdvanceSeconds(1.5f);
        const float x = indicator->_speak->Position().x;
        // Halfway through, the marker must have left one figure without having reached the other,
        // which rules out a jump.
        EXPECT_GT(std::abs(x - c.from.x), 0.01f);
        EXPECT_GT(std::abs(x - c.to.x), 0.01f);

        driver.AdvanceSeconds(1.5f);
        EXPECT_NEAR(indicator->_speak->Position().x, c.to.x, 1e-4f);
        EXPECT_NEAR(indicator->_speak->Position().y, c.to.y, 1e-4f);
        EXPECT_GT(std::abs(Wrapped(indicator->_speak->LocalEulerAngles().y) - c.toAngle), 1.0f)
            << "still turning at 3 s";

        driver.AdvanceSeconds(2.0f);
        // The small addition guards the wrap at 360: an angle of 359.9999 would come out 360 away
        // from the expected 0, but with 0.001 added it wraps to about 0.0009. At 180 the addition
        // stays within the tolerance.
        EXPECT_NEAR(Wrapped(indicator->_speak->LocalEulerAngles().y + 0.001f), c.toAngle, 0.01f);
        // The opacities wait for the next Show.
        EXPECT_FLOAT_EQ(Alpha(c.sent == Turn::Left ? indicator->_speaker : indicator->_listener), 0.6f);
    }
}

// The board is cleared 4 s after a send, while the marker is still turning: the marker's tweens go
// with the indicator instead of writing into a destroyed object.
TEST_F(TurnIndicatorTest, DestroyingTheIndicatorEndsTheMarkersTweens)
{
    indicator->Show(Turn::Left);
    // Counts are compared with this baseline, so tweens that were already running do not matter.
    const std::size_t before = driver.GetScene().Tweens().ActiveCount();
    indicator->SwitchTurn(Turn::Left);
    // One tween moves the marker and one turns it. After 4 s the three second move has ended and
    // the five second turn is left, hence before + 1.
    EXPECT_EQ(driver.GetScene().Tweens().ActiveCount(), before + 2);
    driver.AdvanceSeconds(4.0f);
    EXPECT_EQ(driver.GetScene().Tweens().ActiveCount(), before + 1);

    driver.GetScene().Destroy(root);
    driver.StepFrame();
    EXPECT_EQ(driver.Find("Speak", true), nullptr);
    EXPECT_EQ(driver.GetScene().Tweens().ActiveCount(), before);
    // Runs past the moment the turn would have ended, so a tween still alive would write to the
    // destroyed marker here.
    driver.AdvanceSeconds(2.0f);
}

// A turned screen stands the figures where the new layout puts them for the same sentence, and the
// marker at the figure it was travelling to, turned as it would have ended.
TEST_F(TurnIndicatorTest, AResizeStandsTheFiguresAgainOverTheSameSentence)
{
    // The count given here must survive the resize: the places expected below are looked up for
    // nine slots.
    indicator->StandOver(9);
    indicator->Show(Turn::Left);
    indicator->SwitchTurn(Turn::Left);
    // Short enough that both the move and the turn are still under way when the screen changes.
    driver.AdvanceSeconds(0.5f);
    driver.GetEngine().Resize(1080, 2400);
    driver.StepFrame();
    const Dimensions& dims = Dimensions::Of(driver.GetEngine());
    // Looked up after the resize, since the fixture's left and right belong to the old screen.
    const Vec2 l = dims.GetTurnIndicatorPosition(Turn::Left, 9);
    const Vec2 r = dims.GetTurnIndicatorPosition(Turn::Right, 9);
    EXPECT_NEAR(indicator->_speaker->Position().x, l.x, 1e-4f);
    EXPECT_NEAR(indicator->_speaker->Position().y, l.y, 1e-4f);
    EXPECT_NEAR(indicator->_listener->Position().y, r.y, 1e-4f);
    EXPECT_EQ(indicator->_speaker->Size(), dims.GetTurnIndicatorSize());
    // Outlasts both tweens: one still heading for the old layout's place would have pulled the
    // marker away from r by now.
    driver.AdvanceSeconds(5.0f);
    EXPECT_NEAR(indicator->_speak->Position().x, r.x, 1e-4f);
    EXPECT_NEAR(indicator->_speak->Position().y, r.y, 1e-4f);
    EXPECT_FLOAT_EQ(Wrapped(indicator->_speak->LocalEulerAngles().y), 180.0f);
}
