#include "platform/core/Easing.h"

#include <gtest/gtest.h>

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

// Reference values of the standard formulas at five points, worked out apart from this code (in double
// precision, from the formulas as published) and written down as numbers: a wrong constant, a swapped
// half of an in-out curve or a bounce segment off by one fails here. InBounce's points fall in each of
// its four segments; InElastic at 0.9 is -0.5 sin(-7 pi / 6), exactly -0.25.
TEST(EasingTest, MidValuesMatchTheStandardFormulasTabulated)
{
    const float ts[] = {0.05f, 0.25f, 0.5f, 0.75f, 0.9f};
    struct Row
    {
        Ease ease;
        float expected[5];
    };
    const Row rows[] = {
        {Ease::Linear, {0.05f, 0.25f, 0.5f, 0.75f, 0.9f}},
        {Ease::InSine, {0.003082666f, 0.07612047f, 0.2928932f, 0.6173166f, 0.8435655f}},
        {Ease::OutSine, {0.0784591f, 0.3826834f, 0.7071068f, 0.9238795f, 0.9876883f}},
        {Ease::InOutSine, {0.00615583f, 0.1464466f, 0.5f, 0.8535534f, 0.9755283f}},
        {Ease::InExpo, {0.001381068f, 0.005524272f, 0.03125f, 0.1767767f, 0.5f}},
        {Ease::InOutCirc, {0.002506281f, 0.0669873f, 0.5f, 0.9330127f, 0.9898979f}},
        {Ease::InBounce, {0.01546875f, 0.02734375f, 0.234375f, 0.5273438f, 0.924375f}},
        {Ease::InElastic, {0.000690534f, -0.005524272f, -0.015625f, 0.08838835f, -0.25f}},
    };
    for (const Row& row : rows)
    {
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(Easing::Evaluate(row.ease, ts[i]), row.expected[i], 2e-6f)
                << "curve " << static_cast<int>(row.ease) << " at " << ts[i];
        }
    }
}
