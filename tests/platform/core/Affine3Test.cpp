#include "platform/core/Affine3.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{

void ExpectNear(Vec3 actual, Vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

} // namespace

TEST(Affine3Test, ScalesThenRotatesZThenXThenYThenTranslates)
{
    const Affine3 a = Affine3::FromTRS({1, 2, 3}, {0, 0, 90}, {2, 1, 1});
    ExpectNear(a.TransformPoint({1, 0, 0}), {1, 4, 3});
    ExpectNear(a.Axis(0), {0, 2, 0});
    ExpectNear(a.Axis(1), {-1, 0, 0});
    EXPECT_NEAR(a.AngleZ(), 90.0f, 1e-4f);

    // z first: the x axis turns to y, which the x rotation then turns to z.
    ExpectNear(Affine3::FromTRS({}, {90, 0, 90}, {1, 1, 1}).TransformVector({1, 0, 0}), {0, 0, 1});
    // y last: the z axis, tipped to -y by the x rotation, stays there.
    ExpectNear(Affine3::FromTRS({}, {90, 90, 0}, {1, 1, 1}).TransformVector({0, 0, 1}), {0, -1, 0});
}

TEST(Affine3Test, InverseUndoesAComposedMapAndRefusesAZeroScale)
{
    const Affine3 parent = Affine3::FromTRS({5, -1, 0}, {0, 0, 30}, {2, 2, 1});
    const Affine3 child = Affine3::FromTRS({1, 1, 0}, {10, 20, -45}, {0.5f, 3, 1});
    const Affine3 world = parent * child;
    ExpectNear(world.TransformPoint({1, 2, 3}), parent.TransformPoint(child.TransformPoint({1, 2, 3})));

    Affine3 inverse;
    ASSERT_TRUE(world.Inverse(inverse));
    ExpectNear(inverse.TransformPoint(world.TransformPoint({-2, 7, 0.5f})), {-2, 7, 0.5f});

    Affine3 untouched = child;
    EXPECT_FALSE(Affine3::FromTRS({}, {0, 0, 10}, {1, 0, 1}).Inverse(untouched));
    ExpectNear(untouched.t, child.t);
}
