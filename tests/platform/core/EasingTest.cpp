/*
 * Checks the easing curves at their ends, outside the 0 to 1 range and at chosen points between,
 * where the expected values are written out from the formulas.
 */
#include "platform/core/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Platform;

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InExpo, Ease::InOutCirc,
                   Ease::InBounce, Ease::InElastic})
    {
        SCOPED_TRACE(static_cast<int>(e));
        // Compared exactly, which the bare formulas would not always meet: 2^(10t - 10) at t = 0
        // is about 0.001, not 0.
        EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f); // out-of-range progress is clamped
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
    }
}

TEST(EasingTest, MidValuesFollowTheStandardFormulas)
{
    const float pi = std::numbers::pi_v<float>;
    struct Case
    {
        Ease ease;
        float t;
        float expected;
    };
    // InExpo at 0.5 is 2^(5 - 10) = 1/32. InBounce is one minus the mirrored out-bounce, so 0.9 is
    // read at 0.1: 1 - 7.5625 * 0.1^2 = 0.924375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(pi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4.0f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, (1.0f - std::cos(pi / 4.0f)) / 2.0f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBounce, 0.9f, 1.0f - 7.5625f * 0.01f},
        {Ease::InElastic, 0.5f, -std::pow(2.0f, -5.0f) * std::sin((5.0f - 10.75f) * 2.0f * pi / 3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // At 0.8 the formula gives -2^-2 * sin(-2.75 * 2 * pi / 3) = -0.25 * 0.5 = -0.125.
    EXPECT_LT(Easing::Evaluate(Ease::InElastic, 0.8f), 0.0f); // it dips below the start before snapping
}
